#include "level/level_links.hpp"

#include "camera/CameraScript.hpp"
#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

void setAnimatorTrigger(ke::GameObject& o, const char* trigger) {
  if (auto* a = o.get<ke::Animator>()) a->setTrigger(trigger);
}

void resetAnimatorTrigger(ke::GameObject& o, const char* trigger) {
  if (auto* a = o.get<ke::Animator>()) a->resetTrigger(trigger);
}

CameraScript* cameraRig(ke::GameObject* cam) { return cam && !cam->destroyed() ? cam->get<CameraScript>() : nullptr; }

void writeCraftSpeeds(ke::Engine&, ke::GameObject& craft, const CraftSpeeds& s) {
  PlayerScript* p = craft.get<PlayerScript>();
  if (!p) return;
  p->maxVelocityX = s.maxVelocityX;
  p->xRunSpeed = s.xRunSpeed;
  p->yDispSpeed = s.yDispSpeed;
  p->shoot = s.shoot;
}

void startCraft(ke::GameObject& craft) {
  if (PlayerScript* p = craft.get<PlayerScript>()) p->startPlayer();
}

ke::GameObject* craftTriumphedDeath(ke::Engine&, ke::GameObject& craft) {
  PlayerScript* p = craft.get<PlayerScript>();
  return p ? p->triompheddeath.get() : nullptr;
}

}  // namespace kestrel
