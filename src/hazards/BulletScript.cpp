#include "hazards/BulletScript.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/hazard_links.hpp"

namespace kestrel {

namespace {
const ke::Symbol kExplode = ke::intern("explode");  // BubbleScript's pop
}

void BulletScript::start() { startSequence(Cycle()); }

void BulletScript::boucle() { startSequence(Cycle()); }

// Each round starts the next, so the check repeats for as long as the bullet exists.
ke::Sequence BulletScript::Cycle() {
  for (;;) {
    co_await ke::seconds(0.3f);
    ke::Rigidbody2D* rb = bodyOf(gameObject());
    const float v = rb ? rb->velocity().length() : 0.0f;
    if (v < 0.05f) die();
  }
}

void BulletScript::onCollisionEnter(const ke::Collision2D& c) {
  if (!c.gameObject) return;
  ke::GameObject& other = *c.gameObject;
  if (other.tag == "Death") return;  // hazards do not stop bullets
  if (other.tag == "Bubble") engine().sendMessage(other, kExplode, false);
  die();
}

void BulletScript::die() {
  ke::GameObject& self = gameObject();
  if (self.pendingDestroy()) return;  // one death, one effect
  if (psdeath) engine().instantiate(psdeath, self.position(), ke::Quat::identity());
  engine().destroy(&self);
}

}  // namespace kestrel
