#include "core/DontDestroy.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"

namespace kestrel {

// Marked when created, not on its first frame: a scene change asked for before that frame (the driver's load at
// frame 0) must keep it too. A second copy (its scene loaded again) removes itself before any of its hooks run, so
// one object of that name serves the whole run.
void DontDestroy::awake() {
  ke::GameObject& me = gameObject();
  for (ke::GameObject* r : engine().world().roots())
    if (r != &me && r->dontDestroyOnLoad && r->name == me.name && r->id() < me.id()) {
      me.setActive(false);
      engine().destroy(&me);
      return;
    }
  me.dontDestroyOnLoad = true;
}

}  // namespace kestrel
