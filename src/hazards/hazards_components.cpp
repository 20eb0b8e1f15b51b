/*
 * Hands the hazard component types to the engine's registry, one add call per type, and keeps no
 * state of its own. Each call names a class as its template argument, which is why every
 * component's header is included here. The two lists are kept in step by hand: a header included
 * without its add call still compiles, but this function then leaves that type out of the
 * registry.
 */
#include "hazards/hazards_components.hpp"

#include "hazards/asteroidField.hpp"
#include "hazards/blobScript.hpp"
#include "hazards/BossScript.hpp"
#include "hazards/bossGallery.hpp"
#include "hazards/bossVolley.hpp"
#include "hazards/breakingWall.hpp"
#include "hazards/BubbleScript.hpp"
#include "hazards/BulletScript.hpp"
#include "hazards/cubeDisplace.hpp"
#include "hazards/destroyAfterTime.hpp"
#include "hazards/FireScript.hpp"
#include "hazards/floating.hpp"
#include "hazards/followLine.hpp"
#include "hazards/homingShot.hpp"
#include "hazards/interrupteur.hpp"
#include "hazards/laserBeam.hpp"
#include "hazards/laserScript.hpp"
#include "hazards/LifeBqrScript.hpp"
#include "hazards/lineeditor.hpp"
#include "hazards/mineScript.hpp"
#include "hazards/missileScript.hpp"
#include "hazards/movingCircularSaw.hpp"
#include "hazards/movingField.hpp"
#include "hazards/movingSaw.hpp"
#include "hazards/movingTurret.hpp"
#include "hazards/onTriggerActivate.hpp"
#include "hazards/particleHitDeath.hpp"
#include "hazards/picScript.hpp"
#include "hazards/rdmRotationOnStart.hpp"
#include "hazards/Rectangles.hpp"
#include "hazards/replaceAfterDeath.hpp"
#include "hazards/rotate.hpp"
#include "hazards/RotatingPlat.hpp"
#include "hazards/salve.hpp"
#include "hazards/shootMissile.hpp"
#include "hazards/spawnOnPlayerEntry.hpp"
#include "hazards/tourelleScript.hpp"
#include "hazards/triggerActivateShoot.hpp"

namespace kestrel {

void registerHazardComponents(ke::ComponentRegistry& r) {
  r.add<destroyAfterTime>();
  r.add<homingShot>();
  // Both saws ease their blade in the physics step; movingSaw swings between two ends,
  // movingCircularSaw steps round a ring of points.
  r.add<movingSaw>();
  r.add<movingCircularSaw>();
  // Overrides no engine callback, so what this entry brings is the type and its one field, launch.
  r.add<lineeditor>();
  r.add<followLine>();
  r.add<RotatingPlat>();
  r.add<cubeDisplace>();
  r.add<floating>();
  r.add<rotate>();
  r.add<rdmRotationOnStart>();
  r.add<breakingWall>();
  r.add<tourelleScript>();
  r.add<salve>();
  r.add<movingTurret>();
  r.add<BulletScript>();
  r.add<triggerActivateShoot>();
  r.add<shootMissile>();
  r.add<missileScript>();
  r.add<mineScript>();
  // These two work on the same laser: laserScript turns it in update, laserBeam measures and cuts
  // the beam in lateUpdate.
  r.add<laserScript>();
  r.add<laserBeam>();
  r.add<interrupteur>();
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
  // The boss and its companions.
  r.add<BossScript>();
  r.add<LifeBqrScript>();
  r.add<BubbleScript>();
  r.add<FireScript>();
  r.add<bossVolley>();
  r.add<bossGallery>();
}

}  // namespace kestrel
