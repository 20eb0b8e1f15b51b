#pragma once
// Deadly particles: when a particle of the particle system on this object hits the craft, the craft dies at once.
// The shield does not absorb it, and a craft already dead is not killed twice.
#include "engine/schema.hpp"

namespace ke {
class ParticleSystem;
}

namespace kestrel {

class particleHitDeath : public ke::Component {
  KE_COMPONENT(particleHitDeath, ke::Component)
 public:
  static void schema(ke::Schema&) {}

  void awake() override;
  void onParticleCollision(ke::GameObject& other) override;

 private:
  ke::ParticleSystem* system_ = nullptr;
};

}  // namespace kestrel
