/*
 * Polls the key each frame and, on a press, takes three independent steps, so a missing animator
 * or advert manager does not stop the later ones.
 */
#include "menus/backKey.hpp"

#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

void backKey::update() {
  if (!engine().input().backPressed()) return;
  if (ke::GameObject* o = a.get())
    if (auto* anim = o->get<ke::Animator>())
      for (const std::string& trigger : t) anim->setTrigger(trigger);
  if (ke::GameObject* o = sads.get())
    if (auto* p = o->get<pubmanager>()) p->showtop();
  if (ke::GameObject* o = todeactive.get()) o->setActive(false);
}

}  // namespace kestrel
