/*
 * Stateless helpers that take a shot from lookup to launch: find the level controller, work out a
 * direction, then copy the bullet and push it. fireBullet uses the direction's length as well as
 * its angle.
 */
#include "hazards/hazard_links.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

lvMaster* levelMaster(ke::Engine& e) {
  ke::GameObject* m = e.world().find("master");
  return m ? m->get<lvMaster>() : nullptr;
}

namespace aim {

float degreesToward(ke::Vec3 from, ke::Vec3 to) {
  const ke::Vec3 d = to - from;
  return std::atan2(d.y, d.x) * ke::kRad2Deg;
}

ke::Vec3 unit(ke::Vec3 v) { return (v * 100.0f).normalized(); }

// The offset is added after normalising, so the length can change: (1, 0, 0) plus (0, 0.5, 0) is
// about 1.12 long and pushes that much harder.
ke::Vec3 shotDirection(ke::Vec3 goal, ke::Vec3 from, ke::Vec3 r) { return unit(goal - from) + r; }

}  // namespace aim

ke::Rigidbody2D* bodyOf(ke::GameObject& o) { return o.getInParent<ke::Rigidbody2D>(); }

ke::GameObject* fireBullet(ke::Engine& e, const ke::Prefab& bullet, ke::Vec3 at, ke::Vec3 direction, float speed) {
  if (!bullet) return nullptr;
  ke::GameObject* shot = e.instantiate(bullet, at, ke::Quat::identity());
  if (!shot) return nullptr;
  if (ke::Rigidbody2D* rb = shot->get<ke::Rigidbody2D>()) rb->addForce(ke::Vec2{direction.x, direction.y} * speed);
  // The root keeps its identity rotation; a direction of (0, 1) turns this child to 90 degrees.
  if (ke::GameObject* look = shot->child(0))
    look->setRotation(ke::Quat::fromZ(std::atan2(direction.y, direction.x) * ke::kRad2Deg));
  return shot;
}

}  // namespace kestrel
