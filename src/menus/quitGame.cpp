/*
 * Logs the request and raises the platform's quit flag.
 */
#include "menus/quitGame.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void quitGame::quit() {
  engine().log().info("quit asked by the player");
  engine().platform().quitRequested = true;
}

}  // namespace kestrel
