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

// A noise haze over a plain background; the speck, drawn first in a corner when active, leaves the screen not
// plain, so the haze is blended as over any other picture. Used to check the first backdrop layer's shortcut.
inline std::string hazeScene(const std::string& ground, bool additive, bool speck) {
  return std::string(R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5,"backgroundColor":)") +
         ground + R"(}]},
    {"name":"haze","components":[{"type":"TiledSprite","texture":"noise","size":[40,20],"tile":[6,6],"seed":5,
      "color":[0.5,0.3,0.9,0.6],"additive":)" + (additive ? "true" : "false") + R"(,"sortingOrder":-30}]},
    {"name":"speck","active":)" + (speck ? "true" : "false") + R"(,"position":[-8.5,4.6],"components":[
      {"type":"SpriteRenderer","sprite":"square","size":[0.1,0.1],"color":[1,1,1,1],"sortingOrder":-40}]}]})";
}

}  // namespace ke::test
