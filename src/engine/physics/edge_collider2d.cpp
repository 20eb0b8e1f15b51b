/*
 * Turns the point list into one path in the body's frame, checked before and after the pose is
 * applied.
 */
#include "engine/physics/edge_collider2d.hpp"

#include "engine/physics/shape_check.hpp"

namespace ke {

void EdgeCollider2D::appendShapeParams(std::vector<float>& out) const {
  // The default points give 0, 2, -0.5, 0, 0.5, 0: the loop flag, the count, then the coordinates.
  out.push_back(loop ? 1.0f : 0.0f);
  out.push_back(float(points.size()));
  for (Vec2 p : points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
}

std::string EdgeCollider2D::buildShapes(const ShapePose& pose, ShapeSet& out) const {
  int n = int(points.size());
  if (std::string e = checkPath(points.data(), n, loop); !e.empty()) return "points: " + e;
  if (!finite(offset)) return "offset is not a finite number";
  out.path.clear();
  for (Vec2 p : points) out.path.push_back(pose.apply(offset + p));
  out.pathLoop = loop;
  // `out.path` is already filled when this fails, so only an empty return makes it usable.
  if (std::string e = checkPath(out.path.data(), n, loop); !e.empty())
    return "points collapse under the scale " + describe(pose.scale) + " (" + e + ")";
  return {};
}

}  // namespace ke
