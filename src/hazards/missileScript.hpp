#pragma once
// A homing missile: it speeds up toward its cruise speed, turns toward its target and explodes on solid contact with
// anything not named "missile", as soon as its target is gone, or 10 s after its first frame.
// Its nose is its local x axis: it turns that toward the target and flies along it.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class missileScript : public ke::Component {
  KE_COMPONENT(missileScript, ke::Component)
 public:
  ke::Prefab expps;    // the explosion
  ke::ObjRef target;   // set by the launcher
  float speed = 0;     // cruise speed, world units per second
  float targetspeed = 0;

  static void schema(ke::Schema& s) { KE_FIELDS(s, expps, target, speed, targetspeed).method("Explode", &Self::Explode); }

  void start() override;
  void update() override;
  void onCollisionEnter(const ke::Collision2D& c) override;

  // Places the explosion and removes the missile.
  void Explode();
  ke::Sequence AutoExplode();
};

}  // namespace kestrel
