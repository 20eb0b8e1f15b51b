#pragma once
// Debugging aid for the shoot zone: logs every frame whether the pointer lies right of mult.x*W and above mult.y*H.
#include "engine/schema.hpp"

namespace kestrel {

class testingtouchpos : public ke::Component {
  KE_COMPONENT(testingtouchpos, ke::Component)
 public:
  ke::Vec2 mult;
  static void schema(ke::Schema& s) { KE_FIELDS(s, mult); }
  void update() override;
  static bool inZone(ke::Vec2 pointer, ke::Vec2 mult, int w, int h) {
    return pointer.x > mult.x * float(w) && pointer.y > mult.y * float(h);
  }
};

}  // namespace kestrel
