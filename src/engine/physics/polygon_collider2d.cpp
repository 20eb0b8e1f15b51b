/*
 * Places a polygon's points in its body's frame and hands them on as one convex shape, or returns
 * why it cannot.
 */
#include "engine/physics/polygon_collider2d.hpp"

#include "engine/physics/shape_check.hpp"

namespace ke {

void PolygonCollider2D::appendShapeParams(std::vector<float>& out) const {
  out.push_back(float(points.size()));
  for (Vec2 p : points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
}

std::string PolygonCollider2D::buildShapes(const ShapePose& pose, ShapeSet& out) const {
  int n = int(points.size());
  // Must precede the copy: its count limit keeps writes inside the fixed p.points array.
  if (std::string e = checkPolygon(points.data(), n); !e.empty()) return "points: " + e;
  if (!finite(offset)) return "offset is not a finite number";
  ShapeSet::Polygon p;
  p.count = n;
  for (int i = 0; i < n; ++i) p.points[i] = pose.apply(offset + points[size_t(i)]);
  // Scale [1, 0] drops (0,1) onto (0,0), so placed points are checked again.
  if (std::string e = checkPolygon(p.points, n); !e.empty())
    return "points collapse under the scale " + describe(pose.scale) + " (" + e + ")";
  out.polygons.push_back(p);
  return {};
}

}  // namespace ke
