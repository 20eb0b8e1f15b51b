/*
 * Eases a private pose, at_ and rot_, toward random targets and sends it to the object every
 * frame. start records the rest pose that update measures new targets from, so it has to run
 * first. Position and tilt redraw their targets independently.
 */
#include "hazards/floating.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "hazards/body_motion.hpp"

namespace kestrel {

void floating::start() {
  ke::GameObject& o = gameObject();
  ke::Random& rnd = engine().random();
  refpos = o.position();
  refrot = o.rotation();
  at_ = refpos;
  rot_ = refrot;
  float r1 = rnd.range(0.0f, 1.0f), r2 = rnd.range(0.0f, 1.0f);
  targetpos = refpos + ke::Vec3{r1 - 0.5f, r2 - 1.0f, 0} * Mintensity;  // the first drift goes down
  float r3 = rnd.range(0.0f, 1.0f);
  targetrot = ke::Quat::fromZ(refrot.zDegrees() + (r3 - 0.5f) * Rintensity);
}

void floating::update() {
  ke::Random& rnd = engine().random();
  ke::Vec3 d = at_ - targetpos;
  d.z = 0;
  if (d.length() < edgeSensibility * 0.1f) {
    float r1 = rnd.range(0.0f, 1.0f), r2 = rnd.range(0.0f, 1.0f);
    // Measured from refpos, not from the current place, so drifts do not add up: with Mintensity 2
    // the new target is within 1 unit of rest on each axis.
    targetpos = refpos + ke::Vec3{r1 - 0.5f, r2 - 0.5f, 0} * Mintensity;
  }
  // The remainder takes the short way round: 359 and 1 degrees count as 2 apart, not 358.
  if (std::fabs(std::remainder(targetrot.zDegrees() - rot_.zDegrees(), 360.0f)) < edgeSensibility * 0.1f) {
    float r = rnd.range(0.0f, 1.0f);
    targetrot = ke::Quat::fromZ(refrot.zDegrees() + (r - 0.5f) * Rintensity);
  }
  const float dt = engine().time().deltaTime();
  ke::Vec3 next = ke::lerp(at_, targetpos, Mspeed * dt);
  next.z = at_.z;
  at_ = next;
  rot_ = ke::Quat::nlerp(rot_, targetrot, Rspeed * dt);
  ke::GameObject& o = gameObject();
  moveObjectTo(o, at_);
  turnObjectTo(o, rot_);
}

}  // namespace kestrel
