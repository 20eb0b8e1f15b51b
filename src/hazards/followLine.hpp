#pragma once
// Holds a reference to a baked line; it does nothing in play.
#include "engine/game_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class followLine : public ke::Component {
  KE_COMPONENT(followLine, ke::Component)
 public:
  ke::Ref<ke::LineRenderer> l;

  static void schema(ke::Schema& s) { KE_FIELDS(s, l); }
};

}  // namespace kestrel
