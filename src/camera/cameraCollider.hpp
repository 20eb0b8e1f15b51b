#pragma once
// One of the camera's four edge zones: a trigger that notes whether the craft is inside and which body it is.
#include "engine/schema.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

class cameraCollider : public ke::Component {
  KE_COMPONENT(cameraCollider, ke::Component)
 public:
  // Both trigger hooks act on the craft only: the physics skips the stays of the walls the zones slide over.
  static constexpr const char* kTriggerTag = "Player";
  bool inCollision = false;
  ke::Ref<ke::Rigidbody2D> player;  // the body found upward from the craft's collider; kept after it leaves
  static void schema(ke::Schema& s) { KE_FIELDS(s, inCollision); }
  void onTriggerStay(ke::Collider2D& other) override;
  void onTriggerExit(ke::Collider2D& other) override;
};

}  // namespace kestrel
