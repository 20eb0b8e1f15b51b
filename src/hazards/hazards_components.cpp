#include "hazards/hazards_components.hpp"

#include "hazards/Rectangles.hpp"
#include "hazards/asteroidField.hpp"
#include "hazards/blobScript.hpp"
#include "hazards/destroyAfterTime.hpp"
#include "hazards/movingField.hpp"
#include "hazards/onTriggerActivate.hpp"
#include "hazards/particleHitDeath.hpp"
#include "hazards/picScript.hpp"
#include "hazards/replaceAfterDeath.hpp"
#include "hazards/spawnOnPlayerEntry.hpp"

namespace kestrel {

void registerHazardComponents(ke::ComponentRegistry& r) {
  r.add<destroyAfterTime>();
  // Staging: blobs, spawners and one-shot triggers, generated fields and walls.
  r.add<blobScript>();
  r.add<spawnOnPlayerEntry>();
  r.add<replaceAfterDeath>();
  r.add<particleHitDeath>();
  r.add<picScript>();
  r.add<onTriggerActivate>();
  r.add<asteroidField>();
  r.add<movingField>();
  r.add<Rectangles>();
}

}  // namespace kestrel
