#pragma once
// Shared by the engine tests: a throwaway assets folder, an engine on it, and frames of exactly 1/60 s.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.hpp"

namespace ketest {

// A fresh folder with scenes/ and templates/, removed when the object goes.
class TempAssets {
 public:
  TempAssets() {
    static std::atomic<int> n{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "data");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempAssets(const TempAssets&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  void scene(const std::string& name, const std::string& json) const { write("scenes/" + name + ".json", json); }
  void templ(const std::string& name, const std::string& json) const { write("templates/" + name + ".json", json); }
  void buildList(const std::string& json) const { write("scenes/build.json", json); }
  void write(const std::string& rel, const std::string& text) const {
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }

  ke::EngineConfig config() const {
    ke::EngineConfig c;
    c.assetsDir = dir_;
    c.dataDir = dir_ / "data";
    c.headless = true;
    c.echoLog = false;
    return c;
  }

 private:
  std::filesystem::path dir_;
};

// Frames of 1/60 s spread in whole nanoseconds so that 60 frames are exactly one second.
class Clock {
 public:
  explicit Clock(ke::Engine& e, int fps = 60) : e_(e), fps_(fps) {}
  void frame() {
    int64_t a = (k_ * ke::Time::kNs) / fps_, b = ((k_ + 1) * ke::Time::kNs) / fps_;
    ++k_;
    e_.frame(b - a);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

 private:
  ke::Engine& e_;
  int fps_;
  int64_t k_ = 0;
};

}  // namespace ketest
