/*
 * Adds the folder's component types to whichever registry the caller passes in, one add per type
 * and with no state of its own. The same twenty types, in the same order, also open the list in
 * registerGameComponents, so a type added to or dropped from one list has to be considered for the
 * other.
 */
#include "camera/camera_components.hpp"

#include "camera/BloomEffect.hpp"
#include "camera/cameraCollider.hpp"
#include "camera/CameraScript.hpp"
#include "camera/changeCamerSize.hpp"
#include "camera/CityMaker.hpp"
#include "camera/ColorAdjustEffect.hpp"
#include "camera/detachWhenShown.hpp"
#include "camera/GlitchEffect.hpp"
#include "camera/GlowEffect.hpp"
#include "camera/GoArray.hpp"
#include "camera/messageWhenShown.hpp"
#include "camera/noPostProcess.hpp"
#include "camera/Parallax.hpp"
#include "camera/playerZoneMessage.hpp"
#include "camera/PlayParticleSystem.hpp"
#include "camera/playPSWhenShown.hpp"
#include "camera/ScaleWithScreen.hpp"
#include "camera/SendMess.hpp"
#include "camera/testingtouchpos.hpp"
#include "camera/translateTexture.hpp"

namespace kestrel {

// Each add names a concrete class, so a new entry also needs its header among the includes above.
void registerCameraComponents(ke::ComponentRegistry& r) {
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
}

}  // namespace kestrel
