#pragma once
// A bumper: stops the craft dead and throws it toward a target point, harder the farther it is.
#include "engine/schema.hpp"

namespace kestrel {

class bump : public ke::Component {
  KE_COMPONENT(bump, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  ke::ObjRef target;  // the point the craft is thrown toward
  float force = 0;    // force per unit of distance

  static void schema(ke::Schema& s) { KE_FIELDS(s, target, force); }
  void onTriggerEnter(ke::Collider2D& other) override;
};

}  // namespace kestrel
