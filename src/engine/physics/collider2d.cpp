#include "engine/physics/collider2d.hpp"

#include "engine/engine.hpp"
#include "engine/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke {

void Collider2D::schema(Schema& s) {
  KE_FIELDS(s, isTrigger, offset, friction, bounciness, group);
}

Collider2D::~Collider2D() {
  if (phys_) phys_->forget(*this);
}

// Asked on every contact report: the answer is kept until a parent changes or an object gains a component.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  const uint64_t epoch = gameObject().world().hierarchyEpoch();
  if (rawEpoch_ != epoch) {
    rawRb_ = gameObject().getInParent<Rigidbody2D>();
    rawEpoch_ = epoch;
  }
  return rawRb_;
}

// Shapes the load built count from the first sync on, as if it had built them.
bool Collider2D::simulated() const { return !fixtures_.empty() && !(phys_ && phys_->loadBuildPending()); }

void Collider2D::shapeChanged() {
  fieldsDirty_ = true;
  if (phys_ && serial_) phys_->shapeChanged(*this);
}

void Collider2D::onEnable() {
  rawEpoch_ = ~0ull;  // built together with its object, which may have gained components since
  phys_ = engine().module<Physics2D>();
  if (phys_) phys_->addCollider(*this);
}

void Collider2D::onDisable() {
  if (phys_) phys_->removeCollider(*this);
}

std::string Collider2D::validate() const {
  if (group < -32768 || group > 32767) return "group must lie in -32768..32767";
  ShapeSet shapes;
  return buildShapes(ShapePose{}, shapes);
}

}  // namespace ke
