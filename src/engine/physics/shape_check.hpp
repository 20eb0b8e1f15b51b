#pragma once
// Shape geometry between the collider components and Box2D, and the checks that keep bad shapes out of Box2D
// (which aborts on degenerate polygons and chains). Pure functions; no Box2D here.
#include <cmath>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace ke {

// Box2D's slop (metres): shorter edges collapse, so points closer than this count as one.
constexpr float kMinEdge = 0.005f;
constexpr int kMaxPolygonPoints = 8;

// A collider's frame inside its body: scale first (the object's world scale), then rotation, then position.
struct ShapePose {
  Vec2 pos;
  float angle = 0;  // radians
  Vec2 scale{1, 1};
  Vec2 apply(Vec2 p) const {
    float c = std::cos(angle), s = std::sin(angle);
    Vec2 q{p.x * scale.x, p.y * scale.y};
    return {c * q.x - s * q.y + pos.x, s * q.x + c * q.y + pos.y};
  }
  float radiusScale() const { return std::fmax(std::fabs(scale.x), std::fabs(scale.y)); }
};

// What a collider becomes: convex polygons, circles and at most one path of edges.
struct ShapeSet {
  struct Polygon {
    int count = 0;
    Vec2 points[kMaxPolygonPoints];
  };
  struct Circle {
    Vec2 center;
    float radius = 0;
  };
  std::vector<Polygon> polygons;
  std::vector<Circle> circles;
  std::vector<Vec2> path;  // edges joining consecutive points
  bool pathLoop = false;   // closed: the last point joins the first
  void clear() {
    polygons.clear();
    circles.clear();
    path.clear();
    pathLoop = false;
  }
};

inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
std::string describe(Vec2 v);

// Empty when fine, else the reason. Polygons: 3 to 8 finite points, none repeated, no three consecutive on a line,
// convex and simple (either winding).
std::string checkPolygon(const Vec2* points, int count);
// Paths: at least 2 points (3 for a loop), finite, consecutive points apart (and the last from the first in a loop).
std::string checkPath(const Vec2* points, int count, bool loop);

}  // namespace ke
