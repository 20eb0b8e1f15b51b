#pragma once
// The back key (Escape on a keyboard): in the frame it goes down, sets each trigger of `t` on the animator of `a`,
// asks the advert manager `sads` to show the top banner and hides `todeactive` (both may be absent). What the
// triggers do is the scene's: pause a level, close a sub-screen, ask whether to quit.
#include <string>
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class backKey : public ke::Component {
  KE_COMPONENT(backKey, ke::Component)
 public:
  ke::ObjRef a;  // carries the Animator
  std::vector<std::string> t;
  ke::ObjRef sads;  // carries the pubmanager
  ke::ObjRef todeactive;

  static void schema(ke::Schema& s) { KE_FIELDS(s, a, t, sads, todeactive); }

  void update() override;
};

}  // namespace kestrel
