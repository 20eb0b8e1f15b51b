#pragma once
// Engine modules (physics, rendering, audio) plug into the frame at fixed points.
#include <nlohmann/json_fwd.hpp>

namespace ke {

class Module {
 public:
  virtual ~Module() = default;
  // Just before the modules' fixedStep of one physics step (after the components' fixed-step hooks).
  virtual void beforeFixedStep() {}
  // After the fixed-step hooks of one physics step: simulate and dispatch contacts.
  virtual void fixedStep() {}
  // After the frame's update and late-update hooks.
  virtual void lateFrame() {}
  // Draw the frame.
  virtual void render() {}
  // A new scene was committed; its file's "settings" object is given.
  virtual void sceneLoaded(const nlohmann::json& settings) {}
  // A new scene's objects were committed (before their first frame): warm what its first frame needs.
  virtual void sceneStarted() {}
  // The scene's objects are about to go (those that survive stay).
  virtual void sceneUnloading() {}
};

}  // namespace ke
