/*
 * Places a disc in its body's frame, rejecting bad values both before and after scaling.
 */
#include "engine/physics/circle_collider2d.hpp"

#include "engine/physics/shape_check.hpp"

namespace ke {

std::string CircleCollider2D::buildShapes(const ShapePose& pose, ShapeSet& out) const {
  if (!(radius > 0) || !std::isfinite(radius)) return "radius must be positive, got " + std::to_string(radius);
  if (!finite(offset)) return "offset is not a finite number";
  float r = radius * pose.radiusScale();
  Vec2 c = pose.apply(offset);
  // A positive radius can still underflow to zero or overflow to infinity once scaled, so the
  // product is tested again.
  if (!(r > 0) || !std::isfinite(r))
    return "radius " + std::to_string(radius) + " collapses under the scale " + describe(pose.scale);
  if (!finite(c)) return "its place in the body is not a finite number";
  out.circles.push_back({c, r});
  return {};
}

}  // namespace ke
