#include "hazards/rdmRotationOnStart.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace kestrel {

namespace {
constexpr float kKnockSpeed = 5;
constexpr float kHeavy = 50;  // this mass and more is not knocked
}  // namespace

void rdmRotationOnStart::start() {
  int a = engine().random().range(0, 360);
  gameObject().setRotation(ke::Quat::fromZ(float(a)));
}

ke::Vec2 rdmRotationOnStart::knock(ke::Vec2 at, ke::Vec2 point) { return (at - point).normalized() * kKnockSpeed; }

void rdmRotationOnStart::hit(const ke::GameObject& by, ke::Vec2 point) {
  if (by.tag != "PlayerBullet") return;
  auto* rb = gameObject().get<ke::Rigidbody2D>();
  if (!rb || !(rb->mass < kHeavy)) return;
  rb->setVelocity(knock(gameObject().position().xy(), point));
}

void rdmRotationOnStart::onCollisionEnter(const ke::Collision2D& c) {
  if (!c.gameObject || c.contacts.empty()) return;
  hit(*c.gameObject, c.contacts.front().point);
}

// The overlap was judged from the poses the step started with: the shot was a step back along its way.
void rdmRotationOnStart::onTriggerEnter(ke::Collider2D& other) {
  ke::Vec2 p = other.gameObject().position().xy();
  if (const ke::Rigidbody2D* rb = other.attachedRigidbody())
    p -= rb->velocity() * engine().time().fixedDeltaTime();
  hit(other.gameObject(), p);
}

}  // namespace kestrel
