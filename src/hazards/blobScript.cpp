#include "hazards/blobScript.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace kestrel {

std::string blobScript::validate() const {
  if (FromTo.size() != 2) return "FromTo needs two entries (the shortest and longest rest, in seconds)";
  return {};
}

void blobScript::stepScale(float target, float rate) {
  ke::GameObject& o = gameObject();
  const float t = rate * engine().time().fixedDeltaTime();
  o.setLocalScale(ke::lerp(o.localScale(), ke::Vec3{target, target, 1}, t));
}

// The rest and the cool-down are counted in physics steps, like the pulse itself: a wait in game time ends on a
// drawn frame, so the blob's beat (and its turn at the level's random source) would drift with the frame rate and
// the phase between frames and steps, and a level replayed a frame later would meet other rests.
ke::Sequence blobScript::fixedSeconds(float s) {
  const int64_t steps = s > 0 ? std::llround(double(s) / engine().time().fixedDeltaTime()) : 0;
  for (int64_t i = 0; i < steps; ++i) co_await ke::nextFixedStep();
}

ke::Sequence blobScript::cycle() {
  for (;;) {
    // Each test comes before the step it guards: a blob already at full size goes straight to the shrink.
    while (max - gameObject().localScale().x > edgeSensibility) {
      stepScale(max, speed);
      co_await ke::nextFixedStep();
    }
    while (gameObject().localScale().x - min > edgeSensibility) {
      stepScale(min, 5 * speed);
      co_await ke::nextFixedStep();
    }
    // Entries in either order give a time between them; a negative one counts as no rest.
    const float a = float(FromTo.size() == 2 ? FromTo[0] : 0), b = float(FromTo.size() == 2 ? FromTo[1] : 0);
    const float rest = engine().random().range(a, b);
    co_await fixedSeconds(rest);
    if (!enabled()) co_return;  // a disabled blob finishes its rest and stops
  }
}

void blobScript::onCollisionEnter(const ke::Collision2D& c) {
  if (!c.gameObject || c.gameObject->tag != "Player" || cool) return;
  cool = true;
  ke::GameObject& other = *c.gameObject;
  if (ke::Rigidbody2D* rb = other.getInParent<ke::Rigidbody2D>()) {
    const ke::Vec3 dir = (other.position() - gameObject().position()).normalized();
    rb->addForce(dir.xy() * force);
  }
  startSequence(decool(), "decool");
}

ke::Sequence blobScript::decool() {
  co_await fixedSeconds(0.1f);
  cool = false;
}

}  // namespace kestrel
