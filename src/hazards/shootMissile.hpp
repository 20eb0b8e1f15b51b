#pragma once
// The missile launcher: a trigger zone that launches one homing missile at the craft each time the craft enters it
// (no cooldown, no limit).
#include "engine/schema.hpp"

namespace kestrel {

class shootMissile : public ke::Component {
  KE_COMPONENT(shootMissile, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  ke::Prefab missile;  // carries missileScript

  static void schema(ke::Schema& s) { KE_FIELDS(s, missile).method("shoot", &Self::shoot); }
  std::string validate() const override;

  void onTriggerEnter(ke::Collider2D& other) override;
  // Launches one missile from here at `player`.
  void shoot(ke::ObjRef player);
};

}  // namespace kestrel
