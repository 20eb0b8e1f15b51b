#include "level/lastEnding.hpp"

#include "engine/engine.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

std::string lastEnding::validate() const {
  if (delay < 0 || wait < 0) return "delay and wait must not be below 0";
  return {};
}

void lastEnding::onEnable() {
  // Shown again after being hidden midway, it goes on from where it was; it never ends the level twice.
  if (!sequenceRunning("run")) startSequence(run(), "run");
}

ke::Sequence lastEnding::run() {
  if (!master)
    if (ke::GameObject* m = engine().world().find("master")) master = m->get<lvMaster>();
  if (!started) {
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
    started = true;
    m->startSequence(m->LastEnding(), "LastEnding");
  }
  co_await ke::waitUntil([this] {
    const lvMaster* lm = master.get();
    return !lm || !lm->sequenceRunning("LastEnding");
  });
  co_await ke::seconds(wait);
  if (lvMaster* lm = master.get()) lm->loadMain();
}

}  // namespace kestrel
