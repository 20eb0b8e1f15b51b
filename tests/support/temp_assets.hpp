#pragma once
// The harness every test engine is built on: a throw-away folder holding scenes/, templates/ and data/ (removed
// when the object goes), the engine configuration over it, and frames of 1/fps as the driver runs them.
//   kestrel::test::TempAssets a;  a.scene("S", R"({"format":1,"objects":[]})");
//   ke::Engine e(a.config());      kestrel::test::Clock clock(e);  clock.frames(60);  // exactly one second
// Game tests use GameFixture (game_fixture.hpp), which adds the game's components, modules and assets.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/time.hpp"

namespace kestrel::test {

class TempAssets {
 public:
  // `kind` names the folder ("kestrel-<kind>-<pid>-<n>"), to tell leftovers apart.
  explicit TempAssets(const std::string& kind = "test");
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path dataDir() const { return dir_ / "data"; }
  void scene(const std::string& name, const std::string& json) const { write("scenes/" + name + ".json", json); }
  void sceneFile(const std::filesystem::path& file, const std::string& name) const;
  void templ(const std::string& name, const std::string& json) const { write("templates/" + name + ".json", json); }
  void buildList(const std::string& json) const { write("scenes/build.json", json); }
  void buildList(const std::vector<std::string>& scenes) const;
  void write(const std::string& rel, const std::string& text) const;

  // Headless, quiet, 1280x720, seed 1, over this folder.
  ke::EngineConfig config() const;

 private:
  std::filesystem::path dir_;
};

// Frames of 1/fps seconds spread in whole nanoseconds (ke::FrameClock), on one engine.
class Clock {
 public:
  explicit Clock(ke::Engine& e, int fps = 60) : e_(e), clock_(fps) {}
  void frame() { e_.frame(clock_.next()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

 private:
  ke::Engine& e_;
  ke::FrameClock clock_;
};

}  // namespace kestrel::test
