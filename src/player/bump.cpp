/*
 * Swaps the craft's motion for a push from craft::bumpForce when it enters the trigger.
 */
#include "player/bump.hpp"

#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "player/player_logic.hpp"

namespace kestrel {

void bump::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& o = other.gameObject();
  if (o.tag != "Player") return;
  ke::Rigidbody2D* rb = o.getInParent<ke::Rigidbody2D>();
  const ke::GameObject* t = target.get();
  if (!rb || !t) return;
  // Cleared first so that the throw does not depend on the arrival speed.
  rb->setVelocity({0, 0});
  rb->addForce(craft::bumpForce(t->position(), o.position(), force));
}

}  // namespace kestrel
