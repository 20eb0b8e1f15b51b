#include "camera/playPSWhenShown.hpp"

#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"

namespace kestrel {

void playPSWhenShown::onEnable() {
  if (ke::ParticleSystem* ps = gameObject().get<ke::ParticleSystem>()) {
    ps->stop();  // play() alone would leave a system that is still playing where it was
    ps->play();
  }
}

}  // namespace kestrel
