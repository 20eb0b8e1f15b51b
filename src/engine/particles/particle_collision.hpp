#pragma once
// The colliders a particle system's particles can hit this frame, as plain world-space shapes: gathered once per frame
// with one physics query over the particles' bounds, then tested per particle without touching the physics world.
#include <vector>

#include "engine/math.hpp"
#include "engine/physics/shape_check.hpp"
#include "engine/render/affine.hpp"

namespace ke {

class Collider2D;
class GameObject;
class Physics2D;

class ParticleColliders {
 public:
  // The simulated colliders overlapping `bounds` (world), leaving out those on `self` and below it, and triggers
  // unless `withTriggers`.
  void gather(Physics2D& phys, const RectF& bounds, const GameObject& self, bool withTriggers);
  bool empty() const { return owners_.empty(); }
  // The first collider (in gathering order) that contains `to`, or whose edges the move from `from` to `to` crosses.
  Collider2D* hit(Vec2 from, Vec2 to) const;

 private:
  struct Poly {
    int owner;
    int count;
    Vec2 points[kMaxPolygonPoints];
  };
  struct Circle {
    int owner;
    Vec2 centre;
    float radius;
  };
  struct Segment {
    int owner;
    Vec2 a, b;
  };
  std::vector<Collider2D*> owners_;
  std::vector<Poly> polys_;
  std::vector<Circle> circles_;
  std::vector<Segment> segments_;
  ShapeSet scratch_;
};

}  // namespace ke
