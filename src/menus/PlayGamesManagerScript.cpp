/*
 * Splits the sign-in between the start step and a timed sequence; each looks the client up afresh
 * and does nothing when that module is absent.
 */
#include "menus/PlayGamesManagerScript.hpp"

#include "engine/engine.hpp"
#include "services/LeaderboardClient.hpp"

namespace kestrel {

void PlayGamesManagerScript::start() {
  if (auto* c = engine().module<LeaderboardClient>()) c->initialise();
  startSequence(con(), "con");
}

ke::Sequence PlayGamesManagerScript::con() {
  co_await ke::seconds(0.1f);
  if (auto* c = engine().module<LeaderboardClient>()) {
    c->connect();
    c->authenticate();
  }
}

}  // namespace kestrel
