/*
 * Sets `shoot` on the PlayerScript found from the object that entered; nothing here clears it, so
 * leaving the zone changes nothing.
 */
#include "hazards/triggerActivateShoot.hpp"

#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

void triggerActivateShoot::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& o = other.gameObject();
  if (o.tag != "Player") return;
  if (PlayerScript* p = o.getInParent<PlayerScript>()) p->shoot = true;
}

}  // namespace kestrel
