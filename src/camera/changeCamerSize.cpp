/*
 * Passes a zoom value to the CameraScript on a camera when the craft's collider enters, and does
 * nothing if there is no camera or no such script.
 */
#include "camera/changeCamerSize.hpp"

#include "camera/CameraScript.hpp"
#include "engine/engine.hpp"
#include "engine/render/camera.hpp"

namespace kestrel {

void changeCamerSize::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  // The current camera is preferred and the main one is the fallback, the reverse of
  // playerZoneMessage.
  ke::Camera* cam = ke::Camera::current(engine());
  if (!cam) cam = ke::Camera::main(engine());
  if (!cam) return;
  if (CameraScript* rig = cam->gameObject().get<CameraScript>()) rig->changezoom(targetZoom);
}

}  // namespace kestrel
