/*
 * Hands one component registry to the register function of each component folder in turn, so a new
 * folder's types reach the engine once its header and its call are added to this list.
 */
#include "app/game_components.hpp"

#include "camera/camera_components.hpp"
#include "core/core_components.hpp"
#include "economy/economy_components.hpp"
#include "level/level_components.hpp"
#include "hazards/hazards_components.hpp"
#include "menus/menus_components.hpp"
#include "player/player_components.hpp"
#include "services/services_components.hpp"

namespace kestrel {

void registerGameComponents(ke::ComponentRegistry& r) {
  registerCameraComponents(r);
  registerCoreComponents(r);
  registerEconomyComponents(r);
  registerLevelComponents(r);
  registerHazardComponents(r);
  registerMenuComponents(r);
  registerPlayerComponents(r);
  registerServiceComponents(r);
}

}  // namespace kestrel
