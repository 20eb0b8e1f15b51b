/*
 * Passes a zone's entry on to the level controller after a delay; has is set before the sequence
 * starts, so entering again meanwhile starts no second one.
 */
#include "level/triggertext.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

void triggertext::onTriggerEnter(ke::Collider2D& other) {
  if (has || other.gameObject().tag != "Player") return;
  has = true;
  startSequence(fire(), "fire");
}

ke::Sequence triggertext::fire() {
  co_await ke::seconds(t);
  ke::GameObject* m = engine().world().find("master");
  lvMaster* master = m ? m->get<lvMaster>() : nullptr;
  if (!master) co_return;
  master->jump = jump;  // written whether or not the zone releases anything
  if (condition != 0 && condition != master->textState) has = false;
  else master->triggered = true;
}

}  // namespace kestrel
