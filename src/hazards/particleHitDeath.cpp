/*
 * Kills the craft through triggerDeath() on the PlayerScript found from the object hit, while
 * awake() only reports a set-up in which no hit can arrive.
 */
#include "hazards/particleHitDeath.hpp"

#include "engine/engine.hpp"
#include "engine/particles/particle_system.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

void particleHitDeath::awake() {
  system_ = gameObject().get<ke::ParticleSystem>();
  // Tested before `collision` is read, so a missing system is logged and not dereferenced.
  if (!system_)
    engine().log().error("particleHitDeath on \"" + gameObject().path() + "\": no ParticleSystem on the object");
  else if (!system_->collision)
    engine().log().error("particleHitDeath on \"" + gameObject().path() +
                         "\": its ParticleSystem has collision off, so its particles can never hit");
}

void particleHitDeath::onParticleCollision(ke::GameObject& other) {
  if (other.tag != "Player") return;
  if (PlayerScript* p = other.getInParent<PlayerScript>()) p->triggerDeath();
}

}  // namespace kestrel
