#pragma once
// A line drawn through this object's children where a level is made: tools/levels/lineeditor.py bakes the children's
// positions into the LineRenderer and EdgeCollider2D beside this component when `launch` is set. In play the baked
// line and collider are plain scene data and this component does nothing.
#include "engine/schema.hpp"

namespace kestrel {

class lineeditor : public ke::Component {
  KE_COMPONENT(lineeditor, ke::Component)
 public:
  bool launch = false;  // bake when the level is written

  static void schema(ke::Schema& s) { KE_FIELDS(s, launch); }
};

}  // namespace kestrel
