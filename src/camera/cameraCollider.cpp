#include "camera/cameraCollider.hpp"

#include "engine/game_object.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

void cameraCollider::onTriggerStay(ke::Collider2D& other) {
  ke::GameObject& o = other.gameObject();
  if (o.tag != "Player") return;
  inCollision = true;
  player = o.getInParent<ke::Rigidbody2D>();
}

void cameraCollider::onTriggerExit(ke::Collider2D& other) {
  if (other.gameObject().tag == "Player") inCollision = false;
}

}  // namespace kestrel
