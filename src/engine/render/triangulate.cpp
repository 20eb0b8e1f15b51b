#include "engine/render/triangulate.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

namespace {

inline float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside or on the edge of triangle abc (given in counter-clockwise order).
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  constexpr float eps = -1e-7f;
  return cross(a, b, p) >= eps && cross(b, c, p) >= eps && cross(c, a, p) >= eps;
}

}  // namespace

float polygonSignedArea(std::span<const Vec2> pts) {
  double s = 0;
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % n];
    s += double(p.x) * q.y - double(q.x) * p.y;
  }
  return float(s * 0.5);
}

bool polygonIsConvex(std::span<const Vec2> pts) {
  size_t n = pts.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    if (std::fabs(c) < 1e-9f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return sign != 0;
}

bool triangulatePolygon(std::span<const Vec2> pts, std::vector<int>& out, int base, std::vector<int>* scratch) {
  std::vector<int> local;
  std::vector<int>& v = scratch ? *scratch : local;
  v.clear();
  const int n = int(pts.size());
  for (int i = 0; i < n; ++i) {
    // Drop points that repeat their predecessor: they make zero-length edges.
    if (!v.empty() && pts[v.back()] == pts[i]) continue;
    v.push_back(i);
  }
  while (v.size() > 1 && pts[v.front()] == pts[v.back()]) v.pop_back();
  if (v.size() < 3) return false;

  const bool ccw = polygonSignedArea(pts) >= 0;
  // Work in counter-clockwise order so the ear test has one sign.
  if (!ccw) std::reverse(v.begin(), v.end());

  // Collinearity tolerance scaled to the polygon's size.
  float minX = pts[v[0]].x, maxX = minX, minY = pts[v[0]].y, maxY = minY;
  for (int i : v) {
    minX = std::fmin(minX, pts[i].x); maxX = std::fmax(maxX, pts[i].x);
    minY = std::fmin(minY, pts[i].y); maxY = std::fmax(maxY, pts[i].y);
  }
  const float extent = std::fmax(maxX - minX, maxY - minY);
  const float flatEps = extent * extent * 1e-7f;

  bool simple = true;
  size_t guard = 0;
  size_t i = 0;
  while (v.size() > 3) {
    const size_t m = v.size();
    const size_t ip = (i + m - 1) % m, in = (i + 1) % m;
    const Vec2 a = pts[v[ip]], b = pts[v[i]], c = pts[v[in]];
    const float turn = cross(a, b, c);
    bool clip = false;
    if (std::fabs(turn) <= flatEps) {
      // Collinear (or a spike back along the edge): remove the point, no area is lost.
      v.erase(v.begin() + long(i));
      if (i >= v.size()) i = 0;
      guard = 0;
      continue;
    }
    if (turn > 0) {
      clip = true;
      for (size_t k = 0; k < m && clip; ++k) {
        if (k == ip || k == i || k == in) continue;
        const Vec2 p = pts[v[k]];
        if (p == a || p == b || p == c) continue;  // bridge points of touching outlines
        if (inTriangle(p, a, b, c)) clip = false;
      }
    }
    size_t cp = ip, cc = i, cn = in;
    if (!clip && guard > m) {
      // No ear in a full pass: the outline crosses itself. Clip the most convex corner anyway.
      simple = false;
      clip = true;
      float best = -INFINITY;
      for (size_t k = 0; k < m; ++k) {
        float t = cross(pts[v[(k + m - 1) % m]], pts[v[k]], pts[v[(k + 1) % m]]);
        if (t > best) { best = t; cc = k; }
      }
      cp = (cc + m - 1) % m;
      cn = (cc + 1) % m;
      i = cc;
    }
    if (clip) {
      out.push_back(base + v[cp]);
      out.push_back(base + v[cc]);
      out.push_back(base + v[cn]);
      v.erase(v.begin() + long(i));
      if (i >= v.size()) i = 0;
      guard = 0;
    } else {
      i = (i + 1) % m;
      ++guard;
    }
  }
  if (std::fabs(cross(pts[v[0]], pts[v[1]], pts[v[2]])) > flatEps) {
    out.push_back(base + v[0]);
    out.push_back(base + v[1]);
    out.push_back(base + v[2]);
  }
  return simple;
}

float trianglesArea(std::span<const Vec2> pts, std::span<const int> idx, int base) {
  double s = 0;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    Vec2 a = pts[size_t(idx[t] - base)], b = pts[size_t(idx[t + 1] - base)], c = pts[size_t(idx[t + 2] - base)];
    s += std::fabs(double(cross(a, b, c))) * 0.5;
  }
  return float(s);
}

}  // namespace ke
