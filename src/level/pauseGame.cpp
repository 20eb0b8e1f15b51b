/*
 * Stops the game by setting the time scale to 0 and pausing two sounds, with or without the menu.
 * unp starts the countdown sequence, which undoes both only at its very end.
 */
#include "level/pauseGame.hpp"

#include "engine/engine.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

void pauseGame::stopGame() {
  engine().time().timeScale = 0;
  ui::pauseSound(sound1.get());
  ui::pauseSound(sound2.get());
}

void pauseGame::Pause() {
  if (ke::GameObject* m = mask.get()) {
    m->setActive(true);
    ui::setImageEnabled(m->parent(), false);
  }
  if (ke::GameObject* p = pauseMenu.get()) p->setActive(true);
  stopGame();
}

void pauseGame::pause2() { stopGame(); }

void pauseGame::closeMenu() {
  if (ke::GameObject* p = pauseMenu.get()) p->setActive(false);
}

void pauseGame::unp() { startSequence(UnPause(), "UnPause"); }

ke::Sequence pauseGame::UnPause() {
  if (ke::GameObject* p = pauseMenu.get()) p->setActive(false);
  ke::GameObject* panel = tim321 ? tim321->parent() : nullptr;
  ui::setText(tim321.get(), "3");
  if (panel) panel->setActive(true);
  ui::playSound(tick.get());
  // "3" is already up, so each pass waits 40 frames before showing its text; the empty entry only
  // gives "1" its own 40 frames.
  for (const char* next : {"2", "1", ""}) {
    for (int f = 0; f < kFramesPerNumber; ++f) co_await ke::endOfFrame();
    if (*next) {
      ui::setText(tim321.get(), next);
      ui::playSound(tick.get());
    }
  }
  // Looked up again because the panel may have gone during the waits.
  if (ke::GameObject* p = tim321 ? tim321->parent() : nullptr) p->setActive(false);
  engine().time().timeScale = 1;
  ui::resumeSound(sound1.get());
  ui::resumeSound(sound2.get());
}

}  // namespace kestrel
