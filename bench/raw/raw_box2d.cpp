#include "raw/raw_box2d.hpp"

#include <chrono>
#include <vector>

namespace bench {

RawBox2D::RawBox2D(const b2World& from, bool pairsFound) : world_(std::make_unique<b2World>(from.GetGravity())) {
  world_->SetAllowSleeping(from.GetAllowSleeping());
  // Box2D keeps its lists newest first: walk them backwards to create in the original order.
  std::vector<const b2Body*> bodies;
  for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
  for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
    const b2Body* b = *it;
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.gravityScale = b->GetGravityScale();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.awake = b->IsAwake();
    def.enabled = b->IsEnabled();
    b2Body* copy = world_->CreateBody(&def);
    twins_.push_back({copy, b->GetTransform()});
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    for (auto ft = fixtures.rbegin(); ft != fixtures.rend(); ++ft) {
      const b2Fixture* f = *ft;
      b2FixtureDef fd;
      fd.shape = f->GetShape();  // CreateFixture clones the shape
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    if (def.type == b2_dynamicBody) {
      b2MassData md;
      b->GetMassData(&md);
      copy->SetMassData(&md);
    }
  }
  // Its pairs found now, as the game's world has them: else the first timed step after each copy pays for finding
  // every pair of the level, which the game's steps never do.
  if (pairsFound) const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

void RawBox2D::follow(const b2World& from) {
  scratch_.clear();
  for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) scratch_.push_back(b);
  if (scratch_.size() != twins_.size()) return;  // bodies came or went: the next copy catches up
  for (size_t i = 0; i < twins_.size(); ++i) {
    const b2Body* b = scratch_[scratch_.size() - 1 - i];
    Twin& t = twins_[i];
    if (b->GetType() == b2_dynamicBody) continue;  // moves itself in the copy too
    const b2Transform& xf = b->GetTransform();
    if (xf.p.x == t.seen.p.x && xf.p.y == t.seen.p.y && xf.q.s == t.seen.q.s && xf.q.c == t.seen.q.c) continue;
    t.seen = xf;
    // Kinematic bodies keep the velocity they were copied with: the game's glides (a velocity for the step, then
    // put exactly there) are not replayed.
    if (b->GetType() == b2_staticBody) moves_.push_back({t.copy, b->GetPosition(), b->GetAngle()});
  }
}

long long RawBox2D::step(float dt) {
  auto t0 = std::chrono::steady_clock::now();
  for (const Move& m : moves_) m.body->SetTransform(m.p, m.angle);
  moves_.clear();
  world_->Step(dt, 8, 3);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
