/*
 * Answers a hit with up to four independent steps; a missing object skips its own step and leaves
 * the others to run.
 */
#include "hazards/interrupteur.hpp"

#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider2d.hpp"

namespace kestrel {

void interrupteur::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "PlayerBullet") return;
  if (ke::ParticleSystem* p = ps.get()) p->play();
  if (ke::GameObject* l = laser.get()) l->setActive(false);
  if (ke::GameObject* g = green.get()) g->setActive(true);
  if (ke::GameObject* parent = gameObject().parent()) parent->setActive(false);
}

}  // namespace kestrel
