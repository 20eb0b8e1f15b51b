#include "app/game_setup.hpp"

#include "core/game_components.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/render_module.hpp"

namespace kestrel {

std::unique_ptr<ke::Engine> makeEngine(const ke::EngineConfig& cfg) {
  auto e = std::make_unique<ke::Engine>(cfg);
  registerGameComponents(e->registry());
  // Physics first: modules run in the order added, and a frame's drawing should see the step's results.
  e->addModule(std::make_unique<ke::Physics2D>(*e));
  e->addModule(std::make_unique<ke::RenderModule>(*e));
  e->addModule(std::make_unique<ke::AudioModule>(*e));
  return e;
}

bool writeScreenshot(ke::Engine& e, const std::filesystem::path& file, std::string& error) {
  auto* r = e.module<ke::RenderModule>();
  if (!r) {
    error = "this engine has no render module";
    return false;
  }
  return r->screenshot(file.string(), &error);
}

bool attachWindow(ke::Engine& e, SDL_Window* window, std::string& error) {
  auto* r = e.module<ke::RenderModule>();
  if (!r) {
    error = "this engine has no render module";
    return false;
  }
  return r->attachWindow(window, {}, &error);
}

}  // namespace kestrel
