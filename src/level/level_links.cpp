/*
 * Looks up the receiving component at each call and keeps no pointer to it, so a craft replaced
 * between two calls is not reached through a stale one.
 */
#include "level/level_links.hpp"

#include "camera/CameraScript.hpp"
#include "engine/engine.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

// The destroyed test comes before the component lookup, so a removed camera gives null.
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
