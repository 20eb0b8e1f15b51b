#pragma once
// A bubble in the way: a shot bursts it (colliders off, graphics hidden, a burst of particles); it stays burst for the
// rest of that life and is whole again once the craft's copy is gone, at the earliest 1 s after it burst.
// Its object is tagged "Bubble"; enemy bullets send it "explode" on contact. The craft's shots are triggers that make
// no solid contact, so a player shot reaching the bubble bursts it here and is used up.
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

class BubbleScript : public ke::Component {
  KE_COMPONENT(BubbleScript, ke::Component)
 public:
  ke::Ref<ke::Collider2D> cc2D1;
  ke::Ref<ke::Collider2D> cc2D2;
  ke::ObjRef gr;                   // the bubble's graphics
  ke::Ref<ke::ParticleSystem> ps;  // the burst

  static void schema(ke::Schema& s) { KE_FIELDS(s, cc2D1, cc2D2, gr, ps).method("explode", &Self::explode); }

  void onTriggerEnter(ke::Collider2D& other) override;

  // Bursts the bubble and starts its restore.
  void explode();
  // Waits 1 s, then for as long as the craft's copy exists; then the bubble is whole again.
  ke::Sequence refresh(ke::Ref<lvMaster> master);

 private:
  void whole(bool on);
};

}  // namespace kestrel
