/*
 * Turns a laser in update, easing between the craft's direction and the parent's rotation. The
 * craft reference is refilled from the level controller when it is empty, so aiming starts on the
 * frame after that.
 */
#include "hazards/laserScript.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "hazards/hazard_links.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

std::string laserScript::validate() const {
  if (!gameObject().parent()) return "a laser needs a parent object: its rotation is the laser's rest direction";
  return {};
}

void laserScript::start() { master = levelMaster(engine()); }

void laserScript::update() {
  ke::GameObject& self = gameObject();
  const ke::GameObject* parent = self.parent();
  const ke::Quat rest = parent ? parent->rotation() : ke::Quat::identity();
  if (ke::GameObject* craft = player.get()) {
    const ke::Vec3 d = craft->position() - self.position();
    // The beam runs along local up, hence the -90: a craft straight to the right has angle 0 and
    // needs a turn of -90.
    const ke::Quat target =
        d.length() < zoneAttack ? ke::Quat::fromZ(std::atan2(d.y, d.x) * ke::kRad2Deg - 90.0f) : rest;
    // Covers a share of the remaining turn: at speed 3 and a 0.02 s frame, 6 percent.
    self.setRotation(ke::Quat::nlerp(self.rotation(), target, engine().time().deltaTime() * speed));
    return;
  }
  if (lvMaster* m = master.get()) player = m->currentplayer;
  self.setRotation(rest);
}

}  // namespace kestrel
