#pragma once
// An engine with only the render module, over a throw-away assets directory, for presentation tests.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/render_module.hpp"

namespace ke::test {

class RenderFixture {
 public:
  static constexpr int64_t kFrameNs = 16666667;

  explicit RenderFixture(int w = 1280, int h = 720) {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrel-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "data");
    w_ = w;
    h_ = h;
  }
  ~RenderFixture() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void addScene(const std::string& name, const std::string& json) {
    std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    scenes_.push_back(name);
  }
  void addSceneFile(const std::filesystem::path& file, const std::string& name) {
    std::filesystem::copy_file(file, dir_ / "scenes" / (name + ".json"), std::filesystem::copy_options::overwrite_existing);
    scenes_.push_back(name);
  }

  Engine& boot() {
    std::string list = "{\"scenes\":[";
    for (size_t i = 0; i < scenes_.size(); ++i) list += (i ? ",\"" : "\"") + scenes_[i] + "\"";
    std::ofstream(dir_ / "scenes" / "build.json") << list + "]}";
    EngineConfig cfg;
    cfg.assetsDir = dir_;
    cfg.dataDir = dir_ / "data";
    cfg.headless = true;
    cfg.echoLog = false;
    cfg.width = w_;
    cfg.height = h_;
    engine_ = std::make_unique<Engine>(cfg);
    render_ = &engine_->addModule(std::make_unique<RenderModule>(*engine_));
    return *engine_;
  }
  bool load(const std::string& scene) { return engine_->loadSceneNow(scene); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(kFrameNs);
  }
  Engine& engine() { return *engine_; }
  RenderModule& render() { return *render_; }
  const std::filesystem::path& dir() const { return dir_; }
  // ARGB of a canvas pixel (origin top left).
  uint32_t pixel(int x, int y) { return render_->canvas().readPixel(x, y); }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> scenes_;
  std::unique_ptr<Engine> engine_;
  RenderModule* render_ = nullptr;
  int w_, h_;
};

}  // namespace ke::test
