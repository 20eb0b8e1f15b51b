#pragma once
// A gravity zone: the craft copies attractionForce into its gravityForce when it enters (tag "Gravity").
#include "engine/schema.hpp"

namespace kestrel {

class edgeGravity : public ke::Component {
  KE_COMPONENT(edgeGravity, ke::Component)
 public:
  ke::Vec2 attractionForce;

  static void schema(ke::Schema& s) { KE_FIELDS(s, attractionForce); }
};

}  // namespace kestrel
