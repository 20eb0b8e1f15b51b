/*
 * Flattens an object's 3D world pose into a 2D transform.
 */
#include "engine/render/renderer2d.hpp"

#include "engine/game_object.hpp"

namespace ke {

// Depth is dropped; trs takes radians, hence the conversion.
Affine2 worldPlacement(const GameObject& o) {
  Vec3 p = o.position();
  Vec3 s = o.lossyScale();
  return Affine2::trs({p.x, p.y}, o.rotation().zDegrees() * kDeg2Rad, {s.x, s.y});
}

}  // namespace ke
