/*
 * Drifts the layer each frame by the velocity of the camera's body, and glides it back to local
 * zero on request.
 */
#include "camera/Parallax.hpp"

#include "camera/camera_rules.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

void Parallax::update() {
  ke::GameObject* layer = obj.get();
  ke::Rigidbody2D* rb = gameObject().get<ke::Rigidbody2D>();
  if (!layer || !rb) return;
  layer->setLocalPosition(
      camrules::parallaxDrift(layer->localPosition(), rb->velocity(), engine().time().deltaTime(), speed, limdist));
}

ke::Sequence Parallax::reset() {
  ke::ObjRef layerRef = obj;
  ke::GameObject* layer = layerRef.get();
  if (!layer) co_return;
  ke::Vec3 d = layer->localPosition();
  for (int k = 0; k < kResetFrames; ++k) {
    // Looked up again after each wait, since the layer may have been destroyed meanwhile; the
    // sequence then just ends.
    if (!(layer = layerRef.get())) co_return;
    layer->setLocalPosition(camrules::glide(ke::Vec3{}, d, k, kResetFrames));
    co_await ke::endOfFrame();
  }
}

}  // namespace kestrel
