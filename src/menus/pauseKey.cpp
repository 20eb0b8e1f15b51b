/*
 * Turns a platform pause press into an animator trigger, provided the target object resolves and
 * carries an animator.
 */
#include "menus/pauseKey.hpp"

#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void pauseKey::update() {
  if (!engine().input().pausePressed()) return;
  ke::GameObject* o = a.get();
  auto* anim = o ? o->get<ke::Animator>() : nullptr;
  if (anim && anim->isInState(state)) anim->setTrigger(trigger);
}

}  // namespace kestrel
