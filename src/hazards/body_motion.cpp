#include "hazards/body_motion.hpp"

#include "engine/physics/rigidbody2d.hpp"

namespace kestrel {

namespace {
// Only a body on the object itself moves it; a body further up would carry its whole subtree.
ke::Rigidbody2D* ownKinematic(ke::GameObject& o) {
  auto* rb = o.get<ke::Rigidbody2D>();
  return rb && rb->simulated() && rb->bodyType == ke::BodyType::Kinematic ? rb : nullptr;
}
}  // namespace

void moveObjectTo(ke::GameObject& o, ke::Vec3 p) {
  if (auto* rb = ownKinematic(o)) rb->movePosition(p.xy());
  else o.setPosition({p.x, p.y, o.position().z});
}

void turnObjectTo(ke::GameObject& o, ke::Quat q) {
  if (auto* rb = ownKinematic(o)) rb->moveRotation(q.zDegrees());
  else o.setRotation(q);
}

void turnObjectToLocal(ke::GameObject& o, ke::Quat local) {
  ke::GameObject* p = o.parent();
  turnObjectTo(o, p ? p->rotation() * local : local);
}

}  // namespace kestrel
