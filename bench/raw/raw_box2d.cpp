#include "raw/raw_box2d.hpp"

#include <chrono>
#include <vector>

namespace bench {

RawBox2D::RawBox2D(const b2World& from) : world_(std::make_unique<b2World>(from.GetGravity())) {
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
}

long long RawBox2D::step(float dt) {
  auto t0 = std::chrono::steady_clock::now();
  world_->Step(dt, 8, 3);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
