#include "hazards/hazards_components.hpp"

#include "hazards/BulletScript.hpp"
#include "hazards/destroyAfterTime.hpp"
#include "hazards/interrupteur.hpp"
#include "hazards/laserBeam.hpp"
#include "hazards/laserScript.hpp"
#include "hazards/mineScript.hpp"
#include "hazards/missileScript.hpp"
#include "hazards/movingTurret.hpp"
#include "hazards/salve.hpp"
#include "hazards/shootMissile.hpp"
#include "hazards/tourelleScript.hpp"
#include "hazards/triggerActivateShoot.hpp"

namespace kestrel {

void registerHazardComponents(ke::ComponentRegistry& r) {
  r.add<destroyAfterTime>();
  r.add<tourelleScript>();
  r.add<salve>();
  r.add<movingTurret>();
  r.add<BulletScript>();
  r.add<triggerActivateShoot>();
  r.add<shootMissile>();
  r.add<missileScript>();
  r.add<mineScript>();
  r.add<laserScript>();
  r.add<laserBeam>();
  r.add<interrupteur>();
}

}  // namespace kestrel
