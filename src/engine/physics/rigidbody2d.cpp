/*
 * Routes reads and writes to the Box2D body while there is one, and otherwise to stored velocities
 * or the object's transform. Enabling finds the physics module and registers with it, and
 * disabling asks it to remove the body. Setters ignore non-finite input, and changes to a live
 * body are announced to the module before they are made.
 */
#include "engine/physics/rigidbody2d.hpp"

#include <box2d/box2d.h>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/physics/physics2d.hpp"

namespace ke {

void Rigidbody2D::schema(Schema& s) {
  KE_FIELDS(s, bodyType, mass, gravityScale, linearDrag, angularDrag, freezeRotation, continuous)
      .method("setVelocity", &Rigidbody2D::setVelocity).method("addForce", &Rigidbody2D::addForce)
      .method("addImpulse", &Rigidbody2D::addImpulse);
}

Rigidbody2D::~Rigidbody2D() {
  if (phys_) phys_->forget(*this);
}

void Rigidbody2D::onEnable() {
  phys_ = engine().module<Physics2D>();
  if (phys_) phys_->addBody(*this);
}

void Rigidbody2D::onDisable() {
  if (phys_) phys_->removeBody(*this);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return vel_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (!finite(v)) return;
  if (body_) {
    // Called first, while the body still has its old velocity.
    if (phys_) phys_->beforeBodyCall(*this, Physics2D::BodyCall::Velocity, v);
    body_->SetLinearVelocity({v.x, v.y});
  }
  else vel_ = v;
}

// Both sources hold radians per second, so one conversion serves them: pi reads as 180.
float Rigidbody2D::angularVelocity() const { return (body_ ? body_->GetAngularVelocity() : angVel_) * kRad2Deg; }

void Rigidbody2D::setAngularVelocity(float degPerSec) {
  if (!std::isfinite(degPerSec)) return;
  if (body_) {
    if (phys_) phys_->beforeBodyCall(*this, Physics2D::BodyCall::AngularVelocity);
    body_->SetAngularVelocity(degPerSec * kDeg2Rad);
  }
  else angVel_ = degPerSec * kDeg2Rad;
}

// Out of the simulation a push has nothing to act on and is dropped.
void Rigidbody2D::addForce(Vec2 f) {
  if (!body_ || !finite(f)) return;
  if (phys_) phys_->beforeBodyCall(*this, Physics2D::BodyCall::Force, f);
  // The true wakes a sleeping body, which would otherwise ignore the force.
  body_->ApplyForceToCenter({f.x, f.y}, true);
}

void Rigidbody2D::addTorque(float t) {
  if (!body_ || !std::isfinite(t)) return;
  if (phys_) phys_->beforeBodyCall(*this, Physics2D::BodyCall::Torque, {}, t);
  body_->ApplyTorque(t, true);
}

void Rigidbody2D::addImpulse(Vec2 j) {
  if (!body_ || !finite(j)) return;
  if (phys_) phys_->beforeBodyCall(*this, Physics2D::BodyCall::Impulse, j);
  body_->ApplyLinearImpulseToCenter({j.x, j.y}, true);
}

Vec2 Rigidbody2D::position() const {
  if (!body_) return gameObject().position().xy();
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

void Rigidbody2D::movePosition(Vec2 target) {
  if (!finite(target)) return;
  // Only a kinematic body defers the move; the flag marks it pending, since [0, 0] is a valid
  // target too.
  if (body_ && body_->GetType() == b2_kinematicBody) {
    movePos_ = target;
    hasMovePos_ = true;
    return;
  }
  GameObject& o = gameObject();
  // Physics has no z, so the object's own is kept.
  o.setPosition({target.x, target.y, o.position().z});
}

void Rigidbody2D::moveRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  if (body_ && body_->GetType() == b2_kinematicBody) {
    moveRot_ = degrees;
    hasMoveRot_ = true;
    return;
  }
  // The new rotation is built from the z angle alone.
  gameObject().setRotation(Quat::fromZ(degrees));
}

// A body's angle is not wrapped, so two full turns read 720, while the object's rotation cannot
// count turns.
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : gameObject().rotation().zDegrees(); }

}  // namespace ke
