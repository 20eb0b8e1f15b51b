/*
 * Saves the starting position once, then each frame finds the craft's current copy through the
 * master and moves or resets the wall by that craft's x.
 */
#include "hazards/FireScript.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "hazards/hazard_links.hpp"

namespace kestrel {

void FireScript::start() {
  originpos = gameObject().position();
  if (!master) master = levelMaster(engine());  // a template cannot point at the level's controller
}

void FireScript::update() {
  const ke::GameObject* p = player.get();
  if (!p || p->pendingDestroy()) {
    const lvMaster* m = master.get();
    player = m ? m->currentplayer : ke::ObjRef();
    p = player.get();
    if (!p || p->pendingDestroy()) return;
  }
  ke::GameObject& self = gameObject();
  ke::Vec3 pos = self.position();
  // The lower bound turns a negative speed into no movement.
  pos.x += std::clamp(engine().time().deltaTime() * speed, 0.0f, 1.0f);
  if (p->position().x < 5) pos = originpos;
  // Comes after the reset, so a start position beyond the limit is pulled back too.
  if (limit > 0 && pos.x > limit) pos.x = limit;
  self.setPosition(pos);
}

}  // namespace kestrel
