#pragma once
// A whole game engine (every component type and module) over throw-away directories, for game tests.
//   kestrel::test::GameFixture g;                       // temp assets (a copy of assets/) and a temp data dir
//   g.addScene("L", R"({"format":1,"objects":[...]})");  // or g.addSceneFile(path) / addTemplate(...)
//   ke::Engine& e = g.boot();                            // the engine; no scene loaded yet
//   g.load("L"); g.frames(30); g.tap(); g.seconds(1.5f);
//   g.restartProcess();                                  // a new engine on the same data dir (a new run)
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace kestrel::test {

class GameFixture {
 public:
  static constexpr int64_t kFrameNs = 16666667;  // about one 60th of a second, for tests that give a length

  // Copies the game's assets into a fresh temp dir unless told not to.
  explicit GameFixture(bool copyGameAssets = true);
  ~GameFixture();
  GameFixture(const GameFixture&) = delete;

  const std::filesystem::path& assetsDir() const { return assets_; }
  const std::filesystem::path& dataDir() const { return data_; }

  // Fixture files, before or after boot (templates are read when first used, scenes when loaded).
  void addScene(const std::string& name, const std::string& jsonText);
  void addSceneFile(const std::filesystem::path& file, const std::string& name = {});  // name: the file's stem
  void addTemplate(const std::string& name, const std::string& jsonText);
  void addTemplateFile(const std::filesystem::path& file, const std::string& name = {});
  // Replaces the scene list (assets/scenes/build.json); takes effect at the next boot.
  void setBuildScenes(const std::vector<std::string>& scenes);

  // Starts the engine (again, after shutdown). Headless, quiet log; frames are drawn only when asked
  // (screenshots), which keeps long runs of frames quick.
  ke::Engine& boot(bool render = false);
  // Ends the engine: the run is over, the store stays on disk.
  void shutdown();
  // shutdown() + boot(): what a restart of the process sees.
  ke::Engine& restartProcess();
  ke::Engine& engine() { return *engine_; }
  bool running() const { return engine_ != nullptr; }

  // Loads a scene now; false (and the error in the log) when it is missing or broken.
  bool load(const std::string& scene);
  // Loads a small scene holding only the persistent "loader" (loadlevel, pubmanager, DontDestroy) and runs one
  // frame, so the loader survives the scenes loaded next. Returns the loader object.
  ke::GameObject* startLoader();

  // Frames of 1/60 s as the driver and the level checker run them (ke::FrameClock), or of `frameNs` each.
  void frames(int n, int64_t frameNs = 0);
  // Frames until at least `s` seconds of real time have passed.
  void seconds(float s, int64_t frameNs = 0);
  // Frames until `pred` holds or `maxFrames` ran; true when it held.
  template <class P> bool framesUntil(P pred, int maxFrames = 3600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      frames(1);
    }
    return pred();
  }

  // Fingers held from the next frame on (pixels, origin bottom left).
  void hold(std::vector<ke::Vec2> positions);
  void hold(ke::Vec2 position = {640, 360}) { hold(std::vector<ke::Vec2>{position}); }
  void lift() { hold(std::vector<ke::Vec2>{}); }
  // One finger down for `downFrames` frames, then lifted for one frame.
  void tap(ke::Vec2 position = {640, 360}, int downFrames = 2);

  // Log lines (all of this run) containing `text`.
  int logCount(const std::string& text) const;
  std::string logText() const;

 private:
  std::filesystem::path root_, assets_, data_;
  std::unique_ptr<ke::Engine> engine_;
  bool render_ = false;
  ke::FrameClock clock_;
};

// A file under tests/ (fixtures beside the tests that use them).
std::filesystem::path testFile(const std::string& relative);

}  // namespace kestrel::test
