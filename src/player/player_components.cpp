/*
 * Adds each of the folder's component types to the registry it is given; a type needs both its
 * include and its add call here.
 */
#include "player/player_components.hpp"

#include "player/bump.hpp"
#include "player/changeSpawnpoint.hpp"
#include "player/edgeGravity.hpp"
#include "player/modifyEffector.hpp"
#include "player/PlayerScript.hpp"
#include "player/windChangingdir.hpp"

namespace kestrel {

void registerPlayerComponents(ke::ComponentRegistry& r) {
  r.add<PlayerScript>();
  r.add<windChangingdir>();
  r.add<edgeGravity>();
  r.add<modifyEffector>();
  r.add<bump>();
  r.add<changeSpawnpoint>();
}

}  // namespace kestrel
