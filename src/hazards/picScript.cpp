/*
 * Latches on a Player entry and passes `trig` to the animator.
 */
#include "hazards/picScript.hpp"

#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"

namespace kestrel {

std::string picScript::validate() const {
  if (trig.empty()) return "trig: no trigger name to set";
  return {};
}

void picScript::onTriggerEnter(ke::Collider2D& other) {
  if (has || other.gameObject().tag != "Player") return;
  // Set before `anim` is looked up, so an entry without an animator is spent too.
  has = true;
  if (ke::Animator* a = anim.get()) a->setTrigger(trig);
}

}  // namespace kestrel
