/*
 * Turns the colliders near a particle system into flat lists of polygons, circles and segments,
 * then tests single moves against them. gather() has to run before hit(); each shape carries its
 * collider's index in owners_, which leads a hit back to the collider. Those pointers are raw, so
 * results are for use right after gathering.
 */
#include "engine/particles/particle_collision.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"

namespace ke {

void ParticleColliders::gather(Physics2D& phys, const RectF& bounds, const GameObject& self, bool withTriggers) {
  owners_.clear();
  polys_.clear();
  circles_.clear();
  segments_.clear();
  // Written so that a NaN extent fails too; the lists then stay empty.
  if (!(bounds.w >= 0 && bounds.h >= 0)) return;
  const Vec2 size{std::max(bounds.w, 0.01f), std::max(bounds.h, 0.01f)};
  for (Collider2D* c : phys.overlapBox(bounds.centre(), size)) {
    if (!c->simulated() || (c->isTrigger && !withTriggers)) continue;
    const GameObject& o = c->gameObject();
    if (&o == &self || o.isDescendantOf(&self)) continue;
    // The collider's frame in the world: its object's placement (bodies write theirs back every step).
    ShapePose pose;
    Vec3 p = o.position(), s = o.lossyScale();
    pose.pos = {p.x, p.y};
    pose.angle = o.rotation().zDegrees() * kDeg2Rad;
    pose.scale = {s.x, s.y};
    scratch_.clear();
    // Skipped before an index is given out, so owners_ holds only colliders whose shapes were
    // built.
    if (!c->buildShapes(pose, scratch_).empty()) continue;
    const int owner = int(owners_.size());
    owners_.push_back(c);
    for (const ShapeSet::Polygon& pg : scratch_.polygons) {
      Poly q{owner, pg.count, {}};
      std::copy(pg.points, pg.points + pg.count, q.points);
      polys_.push_back(q);
    }
    for (const ShapeSet::Circle& ci : scratch_.circles) circles_.push_back({owner, ci.center, ci.radius});
    const auto& path = scratch_.path;
    for (size_t i = 1; i < path.size(); ++i) segments_.push_back({owner, path[i - 1], path[i]});
    // Closing a path of two points would only repeat its single segment; four looped points give
    // four segments.
    if (scratch_.pathLoop && path.size() > 2) segments_.push_back({owner, path.back(), path.front()});
  }
}

namespace {

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Convex, either winding: inside when the point is on one side of every edge.
bool insideConvex(const Vec2* pts, int n, Vec2 p) {
  // A point on an edge gives a zero cross product and sets neither flag, so the border counts as
  // inside.
  bool pos = false, neg = false;
  for (int i = 0; i < n; ++i) {
    float c = cross(pts[(i + 1) % n] - pts[i], p - pts[i]);
    pos = pos || c > 0;
    neg = neg || c < 0;
    if (pos && neg) return false;
  }
  return true;
}

// t and u are the fractions along a-b and c-d where the lines meet: (0,0)-(2,0) and (1,-1)-(1,1)
// give den 4 and 0.5 for both.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  Vec2 r = b - a, s = d - c;
  float den = cross(r, s);
  if (den == 0) return false;  // parallel: a grazing particle goes by
  float t = cross(c - a, s) / den, u = cross(c - a, r) / den;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

}  // namespace

// The lowest index wins whatever its shape, so comparing owners first saves the geometry test for
// shapes that could not win. Segments have no inside and need the whole move, not just its end.
Collider2D* ParticleColliders::hit(Vec2 from, Vec2 to) const {
  int best = -1;
  auto take = [&best](int owner) {
    if (best < 0 || owner < best) best = owner;
  };
  for (const Poly& p : polys_)
    if ((best < 0 || p.owner < best) && insideConvex(p.points, p.count, to)) take(p.owner);
  for (const Circle& c : circles_) {
    Vec2 d = to - c.centre;
    if ((best < 0 || c.owner < best) && d.dot(d) <= c.radius * c.radius) take(c.owner);
  }
  for (const Segment& s : segments_)
    if ((best < 0 || s.owner < best) && segmentsCross(from, to, s.a, s.b)) take(s.owner);
  return best < 0 ? nullptr : owners_[size_t(best)];
}

}  // namespace ke
