// The load builds every shape the first sync would (see Physics2D::setShapesAtLoad): kept when that sync confirms
// it, else undone.
#include <cmath>

#include "engine/physics/box2d_bridge.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d_early.hpp"

namespace ke {

using namespace b2bridge;

void Physics2D::sceneStarted() { buildAtLoad(); }

void Physics2D::closeBirths() {
  if (earlyPending_ || !early_->open) return;
  early_->open = false;
  early_->births.clear();
  early_->calls.clear();
}

void Physics2D::buildAtLoad() {
  Early& e = *early_;
  bool same = shapesAtLoad_ && e.open && !earlyPending_ && e.births.size() == bodies_.size();
  for (size_t i = 0; same && i < bodies_.size(); ++i) same = e.births[i].rb == bodies_[i];
  if (!same) {
    closeBirths();
    return;
  }
  e.open = false;  // a body made from here on comes after the shapes: the build is undone first
  e.runsEpoch = runsEpoch_;
  e.runsVersion = runsVersion_;
  e.nextBuild = nextBuild_;
  syncAll();
  // Box2D pairs new shapes at the start of its next step. Nothing moves a shape before then (that would undo the
  // build), so pairing them now finds the same pairs in the same order and leaves the step nothing to do.
  const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
  earlyPending_ = true;
  ++loadBuild_.built;
}

// The sync as it would run now, stopped at the first change it would make to Box2D: none means the load built
// exactly what it would build.
void Physics2D::confirmLoadBuild() {
  earlyPending_ = false;
  earlyChecking_ = true;
  earlySpoilt_ = false;
  syncAll();
  earlyChecking_ = false;
  if (earlySpoilt_) dropLoadBuild();
  else ++loadBuild_.kept;
  closeBirths();
}

void Physics2D::dropLoadBuild() {
  Early& e = *early_;
  earlyPending_ = false;
  ++loadBuild_.dropped;
  for (Collider2D* c : colliders_) unbuilt(*c);
  makeWorld(vec(world_->GetGravity()));
  for (const Early::Birth& b : e.births) {
    Rigidbody2D& rb = *b.rb;
    rb.applied_ = b.applied;
    rb.seenPos_ = b.seenPos;
    rb.seenRot_ = b.seenRot;
    createBody(rb, b.def);
  }
  for (const Early::Call& c : e.calls) {
    b2Body* body = c.rb->body_;
    switch (c.call) {
      case BodyCall::Velocity: body->SetLinearVelocity(b2(c.v)); break;
      case BodyCall::Force: body->ApplyForceToCenter(b2(c.v), true); break;
      case BodyCall::Torque: body->ApplyTorque(c.f, true); break;
      default: break;  // never kept: they undo the build
    }
  }
  runs_.clear();
  runsEpoch_ = e.runsEpoch;
  runsVersion_ = e.runsVersion;
  nextBuild_ = e.nextBuild;
  e.births.clear();
  e.calls.clear();
}

void Physics2D::beforeBodyCall(Rigidbody2D& rb, BodyCall call, Vec2 v, float f) {
  if (!earlyPending_) {
    closeBirths();  // before the build: the world saw more than bodies being made
    return;
  }
  // A force or torque only adds up until the step. Setting the velocity commutes with the build's mass updates when
  // they move it by nothing: no spin (they add spin x shift) and no -0 the +0 they add would turn.
  bool commutes = call == BodyCall::Force || call == BodyCall::Torque;
  if (call == BodyCall::Velocity)
    commutes = rb.body_->GetAngularVelocity() == 0 && !(v.x == 0 && std::signbit(v.x)) && !(v.y == 0 && std::signbit(v.y));
  if (commutes) early_->calls.push_back({&rb, call, v, f});
  else dropLoadBuild();
}

}  // namespace ke
