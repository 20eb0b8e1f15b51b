/*
 * Steers a shot by rewriting its body's velocity in each physics step while homing lasts. The
 * craft is read through the level controller found in start, and turnToward limits the change of
 * heading.
 */
#include "hazards/homingShot.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/hazard_links.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

ke::Vec2 turnToward(ke::Vec2 from, ke::Vec2 to, float maxDegrees) {
  const float a = std::atan2(from.y, from.x), b = std::atan2(to.y, to.x);
  // Both angles lie within half a turn of zero, so their difference can go the long way round:
  // from 170 to -170 degrees gives -340, which wraps to +20.
  float d = b - a;
  while (d > kPi) d -= 2 * kPi;
  while (d < -kPi) d += 2 * kPi;
  const float lim = std::max(maxDegrees, 0.0f) * ke::kDeg2Rad;
  const float r = a + std::clamp(d, -lim, lim);
  return {std::cos(r), std::sin(r)};
}

std::string homingShot::validate() const {
  if (turnRate < 0) return "turnRate must not be below 0";
  if (homeTime < 0) return "homeTime must not be below 0";
  return {};
}

void homingShot::start() { master_ = levelMaster(engine()); }

void homingShot::fixedUpdate() {
  const float dt = engine().time().fixedDeltaTime();
  age += dt;
  if (!homing) return;
  // The step is already in age here, so a homeTime of 0 ends homing on the first step.
  if (age > homeTime) {
    homing = false;
    return;
  }
  ke::GameObject& self = gameObject();
  ke::Rigidbody2D* rb = self.get<ke::Rigidbody2D>();
  lvMaster* m = master_.get();
  const ke::GameObject* craft = m ? m->currentplayer.get() : nullptr;
  // Leaves homing set, so the shot can pick up the next craft if time remains.
  if (!rb || !craft || craft->pendingDestroy() || !craft->activeInHierarchy()) return;
  const ke::Vec3 to = craft->position() - self.position();
  const float dist = std::hypot(to.x, to.y);
  if (dist < letGo) {
    homing = false;  // close in, it flies straight: the last moment belongs to the pilot
    return;
  }
  const ke::Vec2 v = rb->velocity();
  const float speed = v.length();
  // A nearly still shot has no heading to turn, and the division below needs a speed above zero.
  if (speed < 1e-4f) return;
  const ke::Vec2 dir = turnToward(v * (1.0f / speed), {to.x / dist, to.y / dist}, turnRate * dt);
  rb->setVelocity(dir * speed);
  if (ke::GameObject* look = self.child(0)) look->setRotation(ke::Quat::fromZ(std::atan2(dir.y, dir.x) * ke::kRad2Deg));
}

}  // namespace kestrel
