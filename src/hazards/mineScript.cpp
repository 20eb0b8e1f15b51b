/*
 * Sets off a timed explosion sequence from a trigger entry, with the flag has blocking further
 * entries until the sequence ends. The sound is looked up in awake, ahead of any explosion.
 */
#include "hazards/mineScript.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider2d.hpp"

namespace kestrel {

void mineScript::awake() {
  try {
    sound_ = engine().templateNamed("audioMine");
  } catch (const ke::LoadError& e) {
    engine().log().error(std::string("mineScript: the mine's sound is missing: ") + e.what());
  }
}

void mineScript::onTriggerEnter(ke::Collider2D& other) {
  const std::string& tag = other.gameObject().tag;
  if ((tag != "PlayerBullet" && tag != "Player") || has) return;
  // Set before the sequence starts, so a second shot entering during the explosion cannot start
  // another; explode clears it after 5.15 s in all.
  has = true;
  startExplode();
}

ke::Sequence mineScript::explode() {
  if (ke::GameObject* root = gameObject().parent())
    if (ke::Animator* a = root->get<ke::Animator>()) a->setTrigger("exp");
  co_await ke::seconds(0.15f);
  if (ke::ParticleSystem* p = ps.get()) p->play();
  if (sound_) {
    const ke::Vec3 at = gameObject().position();
    if (ke::GameObject* s = engine().instantiate(sound_, at, ke::Quat::identity()))
      if (ke::AudioSource* a = s->getInChildren<ke::AudioSource>(true)) a->play();
  }
  co_await ke::seconds(5.0f);
  has = false;
}

}  // namespace kestrel
