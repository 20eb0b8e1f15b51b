/*
 * Declares the rectangle shape, whose size is its full width and height, centred on the inherited
 * offset before the pose is applied.
 */
#pragma once
// A rectangle: {"type":"BoxCollider2D", "size":[w,h], "offset":[x,y], "isTrigger":false}
#include "engine/physics/collider2d.hpp"

namespace ke {

class BoxCollider2D : public Collider2D {
  KE_COMPONENT(BoxCollider2D, Collider2D)
 public:
  Vec2 size{1, 1};

  static void schema(Schema& s) { KE_FIELDS(s, size); }
  void appendShapeParams(std::vector<float>& out) const override;
  std::string buildShapes(const ShapePose& pose, ShapeSet& out) const override;
};

}  // namespace ke
