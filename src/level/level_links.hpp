#pragma once
// Calls from the level run into components of other subsystems (the animator, the camera rig, the craft), made at
// events only. The camera rig and the craft are reached by operation and field names, so the level code does not
// depend on their headers; an object without the receiving component is skipped quietly.
#include <nlohmann/json.hpp>

namespace ke {
class Engine;
class GameObject;
}  // namespace ke

namespace kestrel {

// Triggers of the Animator on `o`.
void setAnimatorTrigger(ke::GameObject& o, const char* trigger);
void resetAnimatorTrigger(ke::GameObject& o, const char* trigger);

// The level camera's CameraScript: "StopCamera", "launch", "resetPos".
void cameraCall(ke::GameObject* cam, const char* operation);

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
