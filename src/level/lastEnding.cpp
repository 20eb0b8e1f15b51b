#include "level/lastEnding.hpp"

#include "engine/engine.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

std::string lastEnding::validate() const {
  if (delay < 0 || wait < 0) return "delay and wait must not be below 0";
  return {};
}

void lastEnding::onEnable() {
  if (started) return;  // shown twice, it still ends the game once
  started = true;
  startSequence(run(), "run");
}

ke::Sequence lastEnding::run() {
  if (!master)
    if (ke::GameObject* m = engine().world().find("master")) master = m->get<lvMaster>();
  co_await ke::seconds(delay);
  lvMaster* m = master.get();
  if (!m) co_return;
  // The craft's last flight ends in its own death burst.
  if (ke::GameObject* craft = m->currentplayer.get(); craft && !craft->pendingDestroy() && craft->activeInHierarchy())
    if (PlayerScript* ps = craft->get<PlayerScript>()) {
      if (ps->deathps) {
        const ke::GameObject* g = ps->playerGraphics.get();
        engine().instantiate(ps->deathps, craft->position(), g ? g->localRotation() : ke::Quat::identity());
      }
      ps->stopPlayer();
      craft->setActive(false);
    }
  m->startSequence(m->LastEnding(), "LastEnding");
  co_await ke::waitUntil([this] {
    const lvMaster* lm = master.get();
    return !lm || !lm->sequenceRunning("LastEnding");
  });
  co_await ke::seconds(wait);
  if (lvMaster* lm = master.get()) lm->loadMain();
}

}  // namespace kestrel
