#pragma once
// A line of edges through its points, solid from both sides: {"type":"EdgeCollider2D", "points":[[x,y], ...]}.
// With "loop":true the points make a closed chain, which Box2D makes one-sided: wound anticlockwise it is solid from
// outside, wound clockwise it keeps bodies inside.
#include "engine/physics/collider2d.hpp"

namespace ke {

class EdgeCollider2D : public Collider2D {
  KE_COMPONENT(EdgeCollider2D, Collider2D)
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
  bool loop = false;

  static void schema(Schema& s) { KE_FIELDS(s, points, loop); }
  void appendShapeParams(std::vector<float>& out) const override;
  std::string buildShapes(const ShapePose& pose, ShapeSet& out) const override;
};

}  // namespace ke
