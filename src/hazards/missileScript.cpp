#include "hazards/missileScript.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/hazard_links.hpp"

namespace kestrel {

void missileScript::start() { startSequence(AutoExplode(), "AutoExplode"); }

ke::Sequence missileScript::AutoExplode() {
  co_await ke::seconds(10.0f);
  Explode();
}

void missileScript::update() {
  ke::GameObject& self = gameObject();
  if (self.pendingDestroy()) return;
  const float dt = engine().time().deltaTime();
  if (ke::GameObject* t = target.get()) {
    targetspeed = ke::lerp(targetspeed, speed, 3.0f * dt);
    const ke::Vec3 d = t->position() - self.position();
    if (d.x != 0 || d.y != 0) {  // on top of its target it keeps its heading
      const ke::Quat look = ke::Quat::fromZ(std::atan2(d.y, d.x) * ke::kRad2Deg);
      self.setRotation(ke::Quat::slerp(self.rotation(), look, 0.3f));
    }
  } else {
    Explode();
  }
  self.setPosition(self.position() + self.right() * (targetspeed * dt));
  // It moves by its own steering only: whatever a contact pushed into its body is taken back out.
  if (ke::Rigidbody2D* rb = self.get<ke::Rigidbody2D>()) rb->setVelocity({0, 0});
}

void missileScript::onCollisionEnter(const ke::Collision2D& c) {
  if (c.gameObject && c.gameObject->name.find("missile") == std::string::npos) Explode();
}

void missileScript::Explode() {
  ke::GameObject& self = gameObject();
  if (self.pendingDestroy()) return;  // one explosion per missile
  if (expps) engine().instantiate(expps, self.position(), ke::Quat::identity());
  engine().destroy(&self);
}

}  // namespace kestrel
