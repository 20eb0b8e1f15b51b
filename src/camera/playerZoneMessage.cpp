/*
 * Forwards a message to a camera when the craft enters, trying the main camera first and the
 * current one second; with neither, nothing is sent.
 */
#include "camera/playerZoneMessage.hpp"

#include "engine/engine.hpp"
#include "engine/render/camera.hpp"

namespace kestrel {

void playerZoneMessage::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  ke::Camera* cam = ke::Camera::main(engine());
  if (!cam) cam = ke::Camera::current(engine());
  if (cam) engine().sendMessage(cam->gameObject(), fct, false);
}

}  // namespace kestrel
