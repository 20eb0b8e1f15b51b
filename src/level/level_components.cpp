/*
 * Adds this folder's component types to the registry it is given, one call per type. Including a
 * component's header is not enough: without its line below, that registry does not get the type
 * from here.
 */
#include "level/level_components.hpp"

#include "level/deathFlash.hpp"
#include "level/dialogueLvSelector.hpp"
#include "level/endanimobjectives.hpp"
#include "level/endText.hpp"
#include "level/endTimes.hpp"
#include "level/filldialogue.hpp"
#include "level/fondobjsize.hpp"
#include "level/lastEnding.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "level/objectiveSync.hpp"
#include "level/pauseGame.hpp"
#include "level/tapSign.hpp"
#include "level/triggertext.hpp"

namespace kestrel {

// lvMaster is added as itself; its base class LevelController is not added here.
void registerLevelComponents(ke::ComponentRegistry& r) {
  r.add<deathFlash>();
  r.add<dialogueLvSelector>();
  r.add<endText>();
  r.add<endTimes>();
  r.add<endanimobjectives>();
  r.add<filldialogue>();
  r.add<fondobjsize>();
  r.add<lastEnding>();
  r.add<objectiveSync>();
  r.add<pauseGame>();
  r.add<tapSign>();
  r.add<triggertext>();
  r.add<loadlevel>();
  r.add<lvMaster>();
}

}  // namespace kestrel
