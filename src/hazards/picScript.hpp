#pragma once
// A one-shot animation trap: the craft entering its trigger sets the trigger `trig` on `anim`, once; the scene's
// animation re-arms it by calling resethas() (usually at the end of the clip it started).
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/game_object.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class picScript : public ke::Component {
  KE_COMPONENT(picScript, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  ke::Ref<ke::Animator> anim;
  std::string trig;  // a trigger name of `anim`
  bool has = false;  // fired and not re-armed yet (private in play)

  static void schema(ke::Schema& s) { KE_FIELDS(s, anim, trig, has).method("resethas", &Self::resethas); }
  std::string validate() const override;

  void onTriggerEnter(ke::Collider2D& other) override;
  void resethas() { has = false; }
};

}  // namespace kestrel
