/*
 * Adds the menu component types to the registry it is given, in a single function. Each add call
 * names a type as a template argument, which is why the headers are all included above; a new menu
 * component needs both its include and its add call.
 */
#include "menus/menus_components.hpp"

#include "menus/LeaderboardScreen.hpp"
#include "menus/PlayGamesManagerScript.hpp"
#include "menus/ScrollLevels.hpp"
#include "menus/SetOptions.hpp"
#include "menus/activateOnPrefs.hpp"
#include "menus/backKey.hpp"
#include "menus/pauseKey.hpp"
#include "menus/besttime.hpp"
#include "menus/cloudSaveManager.hpp"
#include "menus/destroyOnPrefs.hpp"
#include "menus/editBestScore.hpp"
#include "menus/fillBes.hpp"
#include "menus/languageTxt.hpp"
#include "menus/lvManager.hpp"
#include "menus/placebest.hpp"
#include "menus/playsounds.hpp"
#include "menus/quitGame.hpp"
#include "menus/resetPref.hpp"
#include "menus/showlb.hpp"

namespace kestrel {

void registerMenuComponents(ke::ComponentRegistry& r) {
  r.add<lvManager>();
  r.add<ScrollLevels>();
  r.add<besttime>();
  r.add<showlb>();
  r.add<PlayGamesManagerScript>();
  r.add<placebest>();
  r.add<editBestScore>();
  r.add<fillBes>();
  r.add<LeaderboardScreen>();
  r.add<SetOptions>();
  r.add<playsounds>();
  r.add<languageTxt>();
  r.add<backKey>();
  r.add<pauseKey>();
  r.add<resetPref>();
  r.add<destroyOnPrefs>();
  r.add<activateOnPrefs>();
  // This type and fillBes have no behaviour, but scenes may carry them, so they are registered
  // too.
  r.add<cloudSaveManager>();
  r.add<quitGame>();
}

}  // namespace kestrel
