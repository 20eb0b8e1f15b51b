#pragma once
// A wind zone: turns the craft's run direction (the craft reacts to the "Wind" tag) and shoves it on entry and exit.
#include "engine/schema.hpp"

namespace kestrel {

class windChangingdir : public ke::Component {
  KE_COMPONENT(windChangingdir, ke::Component)
 public:
  ke::Vec2 xygrave;  // the wind's direction; becomes the craft's moveVect

  static void schema(ke::Schema& s) { KE_FIELDS(s, xygrave); }
  void onTriggerEnter(ke::Collider2D& other) override;
  void onTriggerExit(ke::Collider2D& other) override;
};

}  // namespace kestrel
