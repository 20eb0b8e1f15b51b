#pragma once
// The platform's pause (the window losing focus or minimised, the app sent to the background, P on a keyboard): in
// the frame it comes, sets `trigger` on the animator of `a` as the pause button does, but only while that animator is
// in `state`, so a pause already open, a panel or the end screen is left as it is and no trigger waits for later.
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class pauseKey : public ke::Component {
  KE_COMPONENT(pauseKey, ke::Component)
 public:
  ke::ObjRef a;  // carries the Animator
  std::string state = "running";
  std::string trigger = "pause";

  static void schema(ke::Schema& s) { KE_FIELDS(s, a, state, trigger); }

  void update() override;
};

}  // namespace kestrel
