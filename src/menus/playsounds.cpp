/*
 * Plays and stops list entries by index, and leaves for the menus through the loader if one is
 * found.
 */
#include "menus/playsounds.hpp"

#include "engine/engine.hpp"
#include "level/level_ui.hpp"
#include "level/loadlevel.hpp"

namespace kestrel {

void playsounds::play(int i) {
  if (i < int(Sfx.size())) ui::playSound(Sfx[size_t(i)].get());
}

void playsounds::stop(int i) {
  if (i < int(Sfx.size())) ui::stopSound(Sfx[size_t(i)].get());
}

void playsounds::loadscene() {
  ke::Engine& e = engine();
  if (ke::GameObject* ld = e.world().find("loader"))
    if (auto* l = ld->get<loadlevel>()) {
      l->loadlv("LevelSelector");
      return;
    }
  // Without this, the start scene could inherit a paused or slowed clock.
  e.time().timeScale = 1;
  e.loadScene(0);
}

}  // namespace kestrel
