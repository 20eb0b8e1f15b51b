/*
 * Polls the level's craft in a repeating sequence and resets the object's position while the craft
 * is missing or inactive; start() has to record originPos before the first check.
 */
#include "hazards/replaceAfterDeath.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void replaceAfterDeath::start() {
  originPos = gameObject().position();
  // A master set in the scene wins; with none found, the loop keeps running but moves nothing.
  if (!master)
    if (ke::GameObject* m = engine().world().find("master")) master = ke::Ref<lvMaster>(m->get<lvMaster>());
  check();
}

void replaceAfterDeath::check() {
  stopSequence("checks");
  startSequence(checks(), "checks");
}

ke::Sequence replaceAfterDeath::checks() {
  for (;;) {
    checkOnce();
    co_await ke::seconds(0.5f);
  }
}

void replaceAfterDeath::checkOnce() {
  const lvMaster* m = master.get();
  if (!m) return;  // no level controller: no craft to wait for
  const ke::GameObject* craft = m->currentplayer.get();
  if (!craft || !craft->activeInHierarchy()) gameObject().setPosition(originPos);
}

}  // namespace kestrel
