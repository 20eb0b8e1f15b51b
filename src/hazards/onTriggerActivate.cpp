/*
 * Switches two objects when the craft enters, after an optional check against the level
 * controller's textState. The start method settles whether that check applies.
 */
#include "hazards/onTriggerActivate.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

void onTriggerActivate::start() {
  if (PrefsStore(engine()).isSet(keys::level(engine().activeScene()))) condition = 0;
  master_ = ke::ObjRef(engine().world().find("master"));
}

void onTriggerActivate::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  if (condition != 0) {
    // Looks again when the first search found nothing, so a master that appears later still
    // counts.
    if (!master_) master_ = ke::ObjRef(engine().world().find("master"));
    const lvMaster* m = master_ ? master_->get<lvMaster>() : nullptr;
    if (!m || m->textState != condition) return;  // without a level controller the condition cannot be met
  }
  if (ke::GameObject* o = objactive.get()) o->setActive(true);
  // Runs last, so an object set in both fields ends up inactive.
  if (ke::GameObject* o = objdesactive.get()) o->setActive(false);
}

}  // namespace kestrel
