/*
 * Turns a box's size and offset into one four-cornered polygon in the body's frame, or a reason
 * for rejection.
 */
#include "engine/physics/box_collider2d.hpp"

#include "engine/physics/shape_check.hpp"

namespace ke {

void BoxCollider2D::appendShapeParams(std::vector<float>& out) const {
  out.push_back(size.x);
  out.push_back(size.y);
}

std::string BoxCollider2D::buildShapes(const ShapePose& pose, ShapeSet& out) const {
  // The comparison is negated so that a NaN size, which fails it, is rejected too.
  if (!(size.x > 0 && size.y > 0) || !finite(size)) return "size must be positive, got " + describe(size);
  Vec2 h = size * 0.5f;
  ShapeSet::Polygon p;
  p.count = 4;
  const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  for (int i = 0; i < 4; ++i) p.points[i] = pose.apply(offset + corners[i]);
  // Checked after posing and before the push, so a collapsed box leaves `out` untouched.
  if (!checkPolygon(p.points, 4).empty()) return "size " + describe(size) + " collapses under the scale " + describe(pose.scale);
  out.polygons.push_back(p);
  return {};
}

}  // namespace ke
