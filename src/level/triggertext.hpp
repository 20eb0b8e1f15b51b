#pragma once
// A trigger zone of the level's dialogue: when the craft enters it, after `t` seconds of game time it writes its
// `jump` into the level controller and releases the dialogue line waiting for a trigger, unless its `condition`
// names another line than the one shown last, in which case it re-arms and releases nothing.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class triggertext : public ke::Component {
  KE_COMPONENT(triggertext, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  float t = 0;        // delay in seconds of scaled time
  int jump = 0;       // lines the dialogue skips from now on
  int condition = 0;  // 0: none; else the line index (textState) this zone belongs to
  bool has = false;   // the zone has fired (private in play)

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, t, jump, condition, has);
  }

  void onTriggerEnter(ke::Collider2D& other) override;
  ke::Sequence fire();
};

}  // namespace kestrel
