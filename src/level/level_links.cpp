#include "level/level_links.hpp"

#include "core/schema_access.hpp"
#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"

namespace kestrel {

namespace {
const ke::Symbol kStartPlayer = ke::intern("startPlayer");
constexpr const char* kPlayerScript = "PlayerScript";
}  // namespace

void setAnimatorTrigger(ke::GameObject& o, const char* trigger) {
  if (auto* a = o.get<ke::Animator>()) a->setTrigger(trigger);
}

void resetAnimatorTrigger(ke::GameObject& o, const char* trigger) {
  if (auto* a = o.get<ke::Animator>()) a->resetTrigger(trigger);
}

// TODO(camera): resetPos is a timed sequence that should run under the level controller; once CameraScript
// exists, start it from lvMaster (startSequence(cam->resetPos())) instead of asking the camera by name.
void cameraCall(ke::GameObject* cam, const char* operation) {
  if (cam && !cam->destroyed()) cam->engine().sendMessage(*cam, ke::intern(operation), false);
}

void writeCraftSpeeds(ke::Engine& e, ke::GameObject& craft, const CraftSpeeds& s) {
  ke::Component* p = componentNamed(craft, kPlayerScript);
  if (!p) return;
  writeField(e, *p, "maxVelocityX", s.maxVelocityX);
  writeField(e, *p, "xRunSpeed", s.xRunSpeed);
  writeField(e, *p, "yDispSpeed", s.yDispSpeed);
  writeField(e, *p, "shoot", s.shoot);
}

void startCraft(ke::GameObject& craft) {
  if (componentNamed(craft, kPlayerScript)) craft.engine().sendMessage(craft, kStartPlayer, true);
}

ke::GameObject* craftTriumphedDeath(ke::Engine& e, ke::GameObject& craft) {
  ke::Component* p = componentNamed(craft, kPlayerScript);
  return p ? readRefField(e, *p, "triompheddeath") : nullptr;
}

}  // namespace kestrel
