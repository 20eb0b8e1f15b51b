#pragma once
// An engine with only the render module, over a throw-away assets directory, for presentation tests.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/render_module.hpp"
#include "support/temp_assets.hpp"

namespace ke::test {

class RenderFixture {
 public:
  explicit RenderFixture(int w = 1280, int h = 720) : w_(w), h_(h) {}
  ~RenderFixture() { engine_.reset(); }

  void addScene(const std::string& name, const std::string& json) {
    dir_.scene(name, json);
    scenes_.push_back(name);
  }
  void addSceneFile(const std::filesystem::path& file, const std::string& name) {
    dir_.sceneFile(file, name);
    scenes_.push_back(name);
  }

  // `physics`: the physics module too, ahead of drawing as in the game.
  Engine& boot(bool physics = false) {
    dir_.buildList(scenes_);
    EngineConfig cfg = dir_.config();
    cfg.width = w_;
    cfg.height = h_;
    engine_ = std::make_unique<Engine>(cfg);
    if (physics) engine_->addModule(std::make_unique<Physics2D>(*engine_));
    render_ = &engine_->addModule(std::make_unique<RenderModule>(*engine_));
    return *engine_;
  }
  bool load(const std::string& scene) { return engine_->loadSceneNow(scene); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(clock_.next());
  }
  Engine& engine() { return *engine_; }
  RenderModule& render() { return *render_; }
  const std::filesystem::path& dir() const { return dir_.dir(); }
  // ARGB of a canvas pixel (origin top left).
  uint32_t pixel(int x, int y) { return render_->canvas().readPixel(x, y); }

 private:
  kestrel::test::TempAssets dir_{"render"};
  std::vector<std::string> scenes_;
  std::unique_ptr<Engine> engine_;
  RenderModule* render_ = nullptr;
  FrameClock clock_;
  int w_, h_;
};

}  // namespace ke::test
