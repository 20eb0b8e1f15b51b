#pragma once
// A mine's sensor: the craft or one of its shots touching it sets the mine off (the root's "exp" animation, then
// particles and a bang 0.15 s later); 5 s after that it can go off again. What kills is the root's deadly child
// collider, which the animation drives.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class mineScript : public ke::Component {
  KE_COMPONENT(mineScript, ke::Component)
 public:
  ke::Ref<ke::ParticleSystem> ps;  // the explosion particles
  bool has = false;                // going off: cannot be set off

  static void schema(ke::Schema& s) { KE_FIELDS(s, ps, has).method("explode", &Self::startExplode); }

  void awake() override;
  void onTriggerEnter(ke::Collider2D& other) override;

  // The explosion: animation, 0.15 s, particles and sound, 5 s, armed again.
  ke::Sequence explode();

 private:
  void startExplode() { startSequence(explode(), "explode"); }
  ke::Prefab sound_;  // the "audioMine" resource, found once
};

}  // namespace kestrel
