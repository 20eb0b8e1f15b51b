#include "hazards/laserBeam.hpp"

#include "engine/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/line_renderer.hpp"

namespace kestrel {

std::string laserBeam::validate() const {
  if (!(maxLength > 0)) return "maxLength must be above 0";
  if (!(width > 0)) return "width must be above 0";
  return {};
}

void laserBeam::lateUpdate() {
  ke::GameObject& self = gameObject();
  const ke::Vec3 from = self.position();
  const ke::Vec3 dir = self.up();
  length = maxLength;
  if (ke::Physics2D* phys = engine().module<ke::Physics2D>()) {
    // Walls stop the beam: solid shapes that do not move on their own, and deadly triggers (the tunnel's edges).
    auto blocks = [&self](const ke::Collider2D& c) {
      const ke::GameObject& o = c.gameObject();
      if (o.isDescendantOf(&self) || &o == &self) return false;
      if (const ke::Rigidbody2D* rb = o.getInParent<ke::Rigidbody2D>(); rb && rb->bodyType == ke::BodyType::Dynamic)
        return false;
      return !c.isTrigger || o.tag == "Death";
    };
    // Walls keep still: after its first look the beam makes do with the shapes as of the last physics step (no sync
    // of the whole world per beam); the first look syncs, so a fresh scene's walls are in it.
    // The beam turns little from frame to frame: the ray looks first a little past last frame's hit.
    const float guess = lastHit_ > 0 ? lastHit_ * 1.1f + 0.5f : 0.0f;
    const ke::Physics2D::RayHit hit = phys->raycast(from.xy(), dir.xy(), maxLength, blocks, !looked_, guess);
    length = hit.distance;
    lastHit_ = hit.collider ? hit.distance : 0.0f;
    looked_ = true;
  }
  const ke::Vec3 end = from + dir * length;
  if (ke::LineRenderer* l = line.get()) {
    l->setPositionCount(2);
    l->setPosition(0, from);
    l->setPosition(1, end);
  }
  if (ke::BoxCollider2D* k = kill.get()) {
    // The collider's object turns with the laser; its box runs from the laser's origin along local up.
    const ke::Vec3 s = k->gameObject().lossyScale();
    const float sy = s.y != 0 ? s.y : 1.0f;
    const ke::Vec2 size{width, std::max(length, 0.01f) / sy};
    if (!(k->size == size)) {
      k->size = size;
      k->offset = {0, size.y / 2};
      k->shapeChanged();
    }
  }
  if (ke::GameObject* sp = spark.get()) sp->setPosition(end);
}

}  // namespace kestrel
