#pragma once
// The pause menu: stops the game, and on resume counts "3", "2", "1" down over 120 rendered frames before the
// game runs again. The countdown counts frames, not seconds, so it runs while the time scale is 0.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class pauseGame : public ke::Component {
  KE_COMPONENT(pauseGame, ke::Component)
 public:
  static constexpr int kFramesPerNumber = 40;

  ke::ObjRef sound1, sound2;  // sound sources paused with the game
  ke::ObjRef pauseMenu;
  ke::ObjRef tim321;          // the countdown's text; its parent is the countdown panel
  ke::ObjRef mask;            // a screen mask; its parent carries an image
  ke::ObjRef tick;            // a sound source played on each number of the countdown (may be absent)

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, sound1, sound2, pauseMenu, tim321, mask, tick)
        .method("Pause", &pauseGame::Pause)
        .method("pause2", &pauseGame::pause2)
        .method("unp", &pauseGame::unp)
        .method("closeMenu", &pauseGame::closeMenu);
  }

  void Pause();   // opens the menu and stops the game
  void pause2();  // stops the game without a menu
  void unp();     // starts the countdown
  void closeMenu();  // the menu goes without a countdown (leaving through restart, which resumes by itself)
  ke::Sequence UnPause();

 private:
  void stopGame();
};

}  // namespace kestrel
