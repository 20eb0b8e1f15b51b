/*
 * Writes the time text on each enable from runTime, bestRunTime and newBest of the nearest
 * lvMaster above, so those have to be recorded before the screen is enabled.
 */
#include "level/endTimes.hpp"

#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"
#include "level/lvMaster.hpp"
#include "level/objective_rules.hpp"

namespace kestrel {

void endTimes::onEnable() {
  const lvMaster* m = nullptr;
  // Begins at the parent, so an lvMaster on this object itself is not considered.
  for (ke::GameObject* o = gameObject().parent(); o && !m; o = o->parent()) m = o->get<lvMaster>();
  if (!m) return;
  const std::string run = objective::timerText(m->runTime), best = objective::timerText(m->bestRunTime);
  if (m->newBest)
    ui::setText(&gameObject(), englishOrFrench(engine(), "New best time! " + run, "Nouveau record ! " + run));
  else
    ui::setText(&gameObject(), englishOrFrench(engine(), "Time " + run + "   Best " + best,
                                               "Temps " + run + "   Record " + best));
}

}  // namespace kestrel
