/*
 * Tests whether points form a usable polygon or path and returns the first problem as text, empty
 * when there is none. Count is tested first, then finiteness, then spacing, because each later
 * test relies on the earlier ones.
 */
#include "engine/physics/shape_check.hpp"

#include <cstdio>

namespace ke {

std::string describe(Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "[%g, %g]", double(v.x), double(v.y));
  return buf;
}

static float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
static float dist2(Vec2 a, Vec2 b) { return (a - b).dot(a - b); }

// Runs before the distance tests because comparisons with NaN are false and would let it pass.
static std::string badPoints(const Vec2* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!finite(p[i])) return "point " + std::to_string(i) + " is not a finite number";
  return {};
}

std::string checkPolygon(const Vec2* p, int n) {
  if (n < 3 || n > kMaxPolygonPoints)
    return "a polygon needs 3 to " + std::to_string(kMaxPolygonPoints) + " points, got " + std::to_string(n);
  if (std::string e = badPoints(p, n); !e.empty()) return e;
  // Compares every pair, not just neighbours, so points 0 and 2 may not coincide either.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (dist2(p[i], p[j]) < kMinEdge * kMinEdge)
        return "points " + std::to_string(i) + " and " + std::to_string(j) + " coincide (" + describe(p[i]) + ")";
  // Convex and simple: every turn the same way, and the turns add up to one full turn.
  int sign = 0;
  double turning = 0, area2 = 0;
  for (int i = 0; i < n; ++i) {
    // Indices wrap: with n = 4, i = 3 looks at points 3, 0 and 1.
    Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    Vec2 e1 = b - a, e2 = c - b;
    float cr = cross(e1, e2);
    // Dividing by both lengths would give the sine of the turn, so the limit does not depend on
    // polygon size.
    if (std::fabs(cr) <= 1e-4f * e1.length() * e2.length())
      return "points " + std::to_string(i) + ", " + std::to_string((i + 1) % n) + " and " + std::to_string((i + 2) % n) +
             " are collinear";
    int s = cr > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return "the polygon is not convex (it turns the other way at point " + std::to_string((i + 1) % n) + ")";
    // A square adds four 90 degree turns, 360 in all; a five-pointed star also turns one way but
    // adds 720. Clockwise sums are negative, hence the fabs below.
    turning += std::atan2(double(cr), double(e1.dot(e2)));
    area2 += double(cross(a, b));
  }
  if (std::fabs(std::fabs(turning) - 2 * 3.14159265358979) > 0.01) return "the polygon crosses itself";
  if (std::fabs(area2) * 0.5 < double(kMinEdge) * double(kMinEdge)) return "the polygon has no area";
  return {};
}

std::string checkPath(const Vec2* p, int n, bool loop) {
  int need = loop ? 3 : 2;
  if (n < need)
    return std::string(loop ? "a loop" : "an edge") + " needs at least " + std::to_string(need) + " points, got " +
           std::to_string(n);
  if (std::string e = badPoints(p, n); !e.empty()) return e;
  // Only neighbours are compared, so a path may cross or revisit itself.
  for (int i = 0; i + 1 < n; ++i)
    if (dist2(p[i], p[i + 1]) < kMinEdge * kMinEdge)
      return "points " + std::to_string(i) + " and " + std::to_string(i + 1) + " coincide (" + describe(p[i]) + ")";
  // A square loop therefore lists four points, not five.
  if (loop && dist2(p[n - 1], p[0]) < kMinEdge * kMinEdge)
    return "the last point repeats the first (a loop closes by itself)";
  return {};
}

}  // namespace ke
