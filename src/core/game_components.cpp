/*
 * Fills a registry with component types from the camera, core, hazards, level, menus, player and
 * services folders in a single call. It keeps no state and only passes each type to the registry
 * it is given. Because it names concrete classes, this source file depends on all those folders,
 * unlike the interfaces in core, which exist to avoid that dependency.
 */
#include "core/game_components.hpp"

#include "camera/BloomEffect.hpp"
#include "camera/CameraScript.hpp"
#include "camera/CityMaker.hpp"
#include "camera/ColorAdjustEffect.hpp"
#include "camera/GlitchEffect.hpp"
#include "camera/GlowEffect.hpp"
#include "camera/GoArray.hpp"
#include "camera/Parallax.hpp"
#include "camera/PlayParticleSystem.hpp"
#include "camera/ScaleWithScreen.hpp"
#include "camera/SendMess.hpp"
#include "camera/cameraCollider.hpp"
#include "camera/changeCamerSize.hpp"
#include "camera/detachWhenShown.hpp"
#include "camera/messageWhenShown.hpp"
#include "camera/noPostProcess.hpp"
#include "camera/playPSWhenShown.hpp"
#include "camera/playerZoneMessage.hpp"
#include "camera/testingtouchpos.hpp"
#include "camera/translateTexture.hpp"
#include "core/DontDestroy.hpp"
#include "hazards/destroyAfterTime.hpp"
#include "level/dialogueLvSelector.hpp"
#include "level/endText.hpp"
#include "level/endanimobjectives.hpp"
#include "level/filldialogue.hpp"
#include "level/fondobjsize.hpp"
#include "level/objectiveSync.hpp"
#include "level/pauseGame.hpp"
#include "level/triggertext.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "menus/ScrollLevels.hpp"
#include "menus/lvManager.hpp"
#include "player/PlayerScript.hpp"
#include "player/bump.hpp"
#include "player/changeSpawnpoint.hpp"
#include "player/edgeGravity.hpp"
#include "player/modifyEffector.hpp"
#include "player/windChangingdir.hpp"
#include "services/NativeDialog.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

// A type needs both its header above and a line here; the include alone registers nothing.
void registerGameComponents(ke::ComponentRegistry& r) {
  // The camera types come first and repeat the list in registerCameraComponents, so keep the two
  // in step.
  r.add<BloomEffect>();
  r.add<CameraScript>();
  r.add<CityMaker>();
  r.add<ColorAdjustEffect>();
  r.add<GlitchEffect>();
  r.add<GlowEffect>();
  r.add<GoArray>();
  r.add<Parallax>();
  r.add<PlayParticleSystem>();
  r.add<ScaleWithScreen>();
  r.add<SendMess>();
  r.add<cameraCollider>();
  r.add<changeCamerSize>();
  r.add<detachWhenShown>();
  r.add<messageWhenShown>();
  r.add<noPostProcess>();
  r.add<playPSWhenShown>();
  r.add<playerZoneMessage>();
  r.add<testingtouchpos>();
  r.add<translateTexture>();
  // Also added by registerCoreComponents, which is where Deadly is added.
  r.add<DontDestroy>();
  r.add<dialogueLvSelector>();
  r.add<endText>();
  r.add<endanimobjectives>();
  r.add<filldialogue>();
  r.add<fondobjsize>();
  r.add<objectiveSync>();
  r.add<pauseGame>();
  r.add<triggertext>();
  r.add<loadlevel>();
  // Other code reaches this type through the LevelController interface, so changing the concrete
  // class need not touch those callers.
  r.add<lvMaster>();
  r.add<destroyAfterTime>();
  // Implements LevelButton, through which the level folder's selector rows read the level number.
  r.add<lvManager>();
  r.add<ScrollLevels>();
  r.add<PlayerScript>();
  r.add<windChangingdir>();
  r.add<edgeGravity>();
  r.add<modifyEffector>();
  r.add<bump>();
  r.add<changeSpawnpoint>();
  r.add<NativeDialog>();
  r.add<pubmanager>();
}

}  // namespace kestrel
