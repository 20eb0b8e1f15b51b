#pragma once
// Calls from the level run into components of other subsystems (the camera rig, the craft), made at
// events only; an object without the receiving component is skipped quietly.
#include <nlohmann/json.hpp>

namespace ke {
class Engine;
class GameObject;
}  // namespace ke

namespace kestrel {

class CameraScript;

// The level camera's rig; null when the object has none (or is gone).
CameraScript* cameraRig(ke::GameObject* cam);

// The craft's PlayerScript.
struct CraftSpeeds {
  float maxVelocityX = 0, xRunSpeed = 0, yDispSpeed = 0;
  bool shoot = false;
};
void writeCraftSpeeds(ke::Engine& e, ke::GameObject& craft, const CraftSpeeds& s);
void startCraft(ke::GameObject& craft);
// The hazard the shield defeated in this life (PlayerScript.triompheddeath), or null.
ke::GameObject* craftTriumphedDeath(ke::Engine& e, ke::GameObject& craft);

}  // namespace kestrel
