#pragma once
// A switching zone: every entry of the craft activates `objactive` and deactivates `objdesactive` (either may be
// none). With a `condition`, only while that dialogue line is the one shown last; in a level finished before (whose
// dialogue is skipped) the condition is dropped on the first frame.
#include "engine/schema.hpp"

namespace kestrel {

class onTriggerActivate : public ke::Component {
  KE_COMPONENT(onTriggerActivate, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  ke::ObjRef objactive;
  ke::ObjRef objdesactive;
  int condition = 0;  // 0: none; else the dialogue line index (lvMaster.textState) it waits for

  static void schema(ke::Schema& s) { KE_FIELDS(s, objactive, objdesactive, condition); }

  void start() override;
  void onTriggerEnter(ke::Collider2D& other) override;

 private:
  ke::ObjRef master_;  // the scene object "master", found on the first frame
};

}  // namespace kestrel
