/*
 * Enrols the effector with the physics module while it is enabled and works out its push
 * direction.
 */
#include "engine/physics/area_effector2d.hpp"

#include "engine/engine.hpp"
#include "engine/physics/physics2d.hpp"

namespace ke {

AreaEffector2D::~AreaEffector2D() {
  if (phys_) phys_->forget(*this);
}

void AreaEffector2D::onEnable() {
  phys_ = engine().module<Physics2D>();
  if (phys_) phys_->addEffector(*this);
}

void AreaEffector2D::onDisable() {
  if (phys_) phys_->removeEffector(*this);
}

Vec2 AreaEffector2D::direction() const {
  float deg = forceAngle;
  // The angles add: forceAngle 90 on an object turned 90 degrees gives 180, a push toward negative
  // x.
  if (!useGlobalAngle) {
    float z = gameObject().rotation().zDegrees();
    deg += z;
  }
  float r = deg * kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}

}  // namespace ke
