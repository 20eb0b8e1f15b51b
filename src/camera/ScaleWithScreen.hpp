#pragma once
// Marks objects meant to follow the screen's aspect; the fields are scene data and carry no behaviour.
#include "engine/schema.hpp"

namespace kestrel {

class ScaleWithScreen : public ke::Component {
  KE_COMPONENT(ScaleWithScreen, ke::Component)
 public:
  bool x = false, y = false;
  float xp = 1, yp = 1;
  static void schema(ke::Schema& s) {
    KE_FIELDS(s, x, y, xp, yp);
  }
};

}  // namespace kestrel
