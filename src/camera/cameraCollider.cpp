/*
 * Keeps a flag and a body reference up to date from trigger callbacks, filtered by the tag on the
 * collider's own object.
 */
#include "camera/cameraCollider.hpp"

#include "engine/game_object.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

void cameraCollider::onTriggerStay(ke::Collider2D& other) {
  ke::GameObject& o = other.gameObject();
  if (o.tag != kTriggerTag) return;
  inCollision = true;
  // Looked up again on each stay, so a newly spawned craft replaces the body of the previous one.
  player = o.getInParent<ke::Rigidbody2D>();
}

void cameraCollider::onTriggerExit(ke::Collider2D& other) {
  if (other.gameObject().tag == kTriggerTag) inCollision = false;
}

}  // namespace kestrel
