/*
 * Starts and stops particle systems picked by their index in ps. The schema registers the play and
 * stop methods for slots 0 to 3 by name, so they can be called by message.
 */
#include "camera/PlayParticleSystem.hpp"

#include "engine/engine.hpp"
#include "engine/particles/particle_system.hpp"

namespace kestrel {

void PlayParticleSystem::schema(ke::Schema& s) {
  KE_FIELDS(s, ps)
      .method("PlayPs0", &PlayParticleSystem::PlayPs0).method("PlayPs1", &PlayParticleSystem::PlayPs1)
      .method("PlayPs2", &PlayParticleSystem::PlayPs2).method("PlayPs3", &PlayParticleSystem::PlayPs3)
      .method("StopPs0", &PlayParticleSystem::StopPs0).method("StopPs1", &PlayParticleSystem::StopPs1)
      .method("StopPs2", &PlayParticleSystem::StopPs2).method("StopPs3", &PlayParticleSystem::StopPs3);
}

// An index past the end or an empty slot is logged with the object's path and otherwise ignored,
// so a badly filled list does not stop the game.
void PlayParticleSystem::play(size_t i) {
  if (i < ps.size() && ps[i]) ps[i]->play();
  else engine().log().error("PlayParticleSystem on \"" + gameObject().path() + "\": no particle system " + std::to_string(i));
}

void PlayParticleSystem::stop(size_t i) {
  if (i < ps.size() && ps[i]) ps[i]->stop();
  else engine().log().error("PlayParticleSystem on \"" + gameObject().path() + "\": no particle system " + std::to_string(i));
}

}  // namespace kestrel
