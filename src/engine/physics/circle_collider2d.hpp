#pragma once
// A disc: {"type":"CircleCollider2D", "radius":0.5, "offset":[x,y]}. The radius scales with the larger of x, y scale.
#include "engine/physics/collider2d.hpp"

namespace ke {

class CircleCollider2D : public Collider2D {
  KE_COMPONENT(CircleCollider2D, Collider2D)
 public:
  float radius = 0.5f;

  static void schema(Schema& s) { KE_FIELDS(s, radius); }
  void appendShapeParams(std::vector<float>& out) const override { out.push_back(radius); }
  std::string buildShapes(const ShapePose& pose, ShapeSet& out) const override;
};

}  // namespace ke
