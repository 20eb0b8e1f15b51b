#pragma once
// A switch: a player shot entering it turns its laser off for good, shows the green state and hides the switch's
// own parent (the unhit look). Nothing resets it until the scene loads again.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/particles/particle_system.hpp"

namespace kestrel {

class interrupteur : public ke::Component {
  KE_COMPONENT(interrupteur, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "PlayerBullet";  // its enter acts on nothing else
  ke::Ref<ke::ParticleSystem> ps;  // played when hit
  ke::ObjRef laser;                // turned off
  ke::ObjRef green;                // shown once hit

  static void schema(ke::Schema& s) { KE_FIELDS(s, ps, laser, green); }

  void onTriggerEnter(ke::Collider2D& other) override;
};

}  // namespace kestrel
