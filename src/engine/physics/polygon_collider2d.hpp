#pragma once
// A convex polygon of 3 to 8 points (either winding): {"type":"PolygonCollider2D", "points":[[x,y], ...]}
#include "engine/physics/collider2d.hpp"

namespace ke {

class PolygonCollider2D : public Collider2D {
  KE_COMPONENT(PolygonCollider2D, Collider2D)
 public:
  std::vector<Vec2> points;

  static void schema(Schema& s) { KE_FIELDS(s, points); }
  void appendShapeParams(std::vector<float>& out) const override;
  std::string buildShapes(const ShapePose& pose, ShapeSet& out) const override;
};

}  // namespace ke
