#include "engine/physics/overlap_memo.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ke {

namespace {

// A shape's core in world space: a point (disc), a segment (edge) or a convex polygon, its faces (outward normals,
// each through a vertex) and the skin Box2D puts around it. In doubles, so the room measured is the shapes' own.
struct Core {
  double x[b2_maxPolygonVertices], y[b2_maxPolygonVertices];
  double nx[b2_maxPolygonVertices], ny[b2_maxPolygonVertices];
  int face[b2_maxPolygonVertices];  // the vertex each face goes through
  int n = 0, faces = 0;
  double radius = 0;
  double extent = 0;  // the largest coordinate, for the allowance below
};

bool coreOf(const b2Shape& s, int32 child, const b2Transform& xf, Core& out) {
  const double c = xf.q.c, sn = xf.q.s;
  auto put = [&](b2Vec2 v) {
    out.x[out.n] = c * v.x - sn * v.y + xf.p.x;
    out.y[out.n] = sn * v.x + c * v.y + xf.p.y;
    out.extent = std::max({out.extent, std::fabs(out.x[out.n]), std::fabs(out.y[out.n])});
    ++out.n;
  };
  auto segment = [&](const b2EdgeShape& e) {
    out.radius = e.m_radius;
    put(e.m_vertex1);
    put(e.m_vertex2);
    const double ex = out.x[1] - out.x[0], ey = out.y[1] - out.y[0], len = std::hypot(ex, ey);
    if (len <= 0) return;
    // A segment faces both ways.
    out.nx[0] = ey / len, out.ny[0] = -ex / len, out.face[0] = 0;
    out.nx[1] = -ey / len, out.ny[1] = ex / len, out.face[1] = 0;
    out.faces = 2;
  };
  out.radius = s.m_radius;
  switch (s.GetType()) {
    case b2Shape::e_circle: put(static_cast<const b2CircleShape&>(s).m_p); return true;
    case b2Shape::e_edge: segment(static_cast<const b2EdgeShape&>(s)); return true;
    case b2Shape::e_chain: {
      b2EdgeShape e;
      static_cast<const b2ChainShape&>(s).GetChildEdge(&e, child);
      segment(e);
      return true;
    }
    case b2Shape::e_polygon: {
      // Box2D keeps polygons anticlockwise with their outward normals.
      const auto& p = static_cast<const b2PolygonShape&>(s);
      for (int32 i = 0; i < p.m_count; ++i) {
        put(p.m_vertices[i]);
        const b2Vec2 m = p.m_normals[i];
        out.nx[i] = c * m.x - sn * m.y, out.ny[i] = sn * m.x + c * m.y, out.face[i] = i;
      }
      out.faces = p.m_count;
      return true;
    }
    default: return false;
  }
}

double segmentDistance2(double px, double py, double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay;
  const double len2 = ex * ex + ey * ey;
  double t = len2 > 0 ? ((px - ax) * ex + (py - ay) * ey) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (ax + t * ex), dy = py - (ay + t * ey);
  return dx * dx + dy * dy;
}

// The largest gap between `b` and the faces of `a` (negative: the overlap beyond that face).
double faceGap(const Core& a, const Core& b) {
  double best = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < a.faces; ++i) {
    const double fx = a.x[a.face[i]], fy = a.y[a.face[i]];
    double gap = std::numeric_limits<double>::infinity();
    for (int v = 0; v < b.n; ++v) gap = std::min(gap, a.nx[i] * (b.x[v] - fx) + a.ny[i] * (b.y[v] - fy));
    best = std::max(best, gap);
  }
  return best;
}

// The shortest distance (squared) from a vertex of `a` to an edge (or the vertex) of `b`.
double vertexDistance2(const Core& a, const Core& b) {
  double best = std::numeric_limits<double>::infinity();
  const int edges = b.n == 1 ? 1 : b.n == 2 ? 1 : b.n;
  for (int v = 0; v < a.n; ++v)
    for (int i = 0; i < edges; ++i) {
      const int k = b.n == 1 ? 0 : (i + 1) % b.n;
      best = std::min(best, segmentDistance2(a.x[v], a.y[v], b.x[i], b.y[i], b.x[k], b.y[k]));
    }
  return best;
}

// The signed distance between the two cores: the gap when apart, minus the depth of the overlap when they overlap.
// For convex shapes the shallowest way out of an overlap lies along a face normal of one of them, and when apart
// the nearest points are a vertex of one and an edge (or vertex) of the other.
double signedDistance(const Core& a, const Core& b) {
  if (a.faces == 0 && b.faces == 0) return std::sqrt(vertexDistance2(a, b));
  const double gap = std::max(faceGap(a, b), faceGap(b, a));
  if (gap < 0) return gap;
  return std::sqrt(std::min(vertexDistance2(a, b), vertexDistance2(b, a)));
}

bool exactTest(const b2Fixture& f, int32 child, const b2Fixture& g) {
  bool hit = false;
  for (int32 j = 0; j < g.GetShape()->GetChildCount() && !hit; ++j)
    hit = b2TestOverlap(f.GetAABB(child), g.GetAABB(j)) &&
          b2TestOverlap(f.GetShape(), child, g.GetShape(), j, f.GetBody()->GetTransform(), g.GetBody()->GetTransform());
  return hit;
}

bool sameRot(const float q[2], const b2Rot& r) { return q[0] == r.s && q[1] == r.c; }

}  // namespace

size_t OverlapMemo::KeyHash::operator()(const Key& k) const {
  uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(k.f)) * 0x9E3779B97F4A7C15ull;
  h ^= uint64_t(reinterpret_cast<uintptr_t>(k.g)) * 0xBF58476D1CE4E5B9ull;
  h ^= uint64_t(uint32_t(k.child)) * 0x94D049BB133111EBull;
  return size_t(h ^ (h >> 29));
}

OverlapMemo::Entry* OverlapMemo::find(const Key& k) {
  if (2 * (used_ + 1) > slots_.size()) {
    size_t live = 0;
    for (size_t i = 0; i < slots_.size(); ++i) live += slots_[i].key.f && asked_[i] + 2 >= pass_;
    remake(std::max<size_t>(64, std::bit_ceil(4 * (live + 1))));
  }
  const size_t mask = slots_.size() - 1;
  for (size_t i = KeyHash{}(k) & mask;; i = (i + 1) & mask) {
    Entry& e = slots_[i];
    if (!e.key.f) {
      e = Entry{};
      e.key = k;
      ++used_;
    } else if (!(e.key == k)) {
      continue;
    }
    asked_[i] = pass_;
    return &e;
  }
}

void OverlapMemo::remake(size_t capacity) {
  std::vector<Entry> old;
  std::vector<uint32_t> oldAsked;
  old.swap(slots_);
  oldAsked.swap(asked_);
  slots_.assign(capacity, Entry{});
  asked_.assign(capacity, 0);
  used_ = 0;
  const size_t mask = capacity - 1;
  for (size_t j = 0; j < old.size(); ++j) {
    if (!old[j].key.f || oldAsked[j] + 2 < pass_) continue;
    size_t i = KeyHash{}(old[j].key) & mask;
    while (slots_[i].key.f) i = (i + 1) & mask;
    slots_[i] = old[j];
    asked_[i] = oldAsked[j];
    ++used_;
  }
}

bool OverlapMemo::overlaps(const b2Fixture& f, int32_t child, const b2Fixture& g, uint64_t buildF, uint64_t buildG) {
  // Shapes of several children (chains) on the far side are tested every time.
  if (g.GetShape()->GetChildCount() != 1) {
    ++counts_.exact;
    return exactTest(f, child, g);
  }
  const b2Transform& xf = f.GetBody()->GetTransform();
  const b2Transform& xg = g.GetBody()->GetTransform();
  Entry& e = *find(Key{&f, &g, child});
  if (e.buildF == buildF && e.buildG == buildG && e.room > 0 && sameRot(e.qF, xf.q) && sameRot(e.qG, xg.q)) {
    const double tx = (double(xg.p.x) - e.pG[0]) - (double(xf.p.x) - e.pF[0]);
    const double ty = (double(xg.p.y) - e.pG[1]) - (double(xf.p.y) - e.pF[1]);
    if (tx * tx + ty * ty < e.room * e.room) {
      ++counts_.remembered;
      return answer(e, f, child, g);
    }
  }
  e.buildF = buildF;
  e.buildG = buildG;
  e.pF[0] = xf.p.x, e.pF[1] = xf.p.y, e.qF[0] = xf.q.s, e.qF[1] = xf.q.c;
  e.pG[0] = xg.p.x, e.pG[1] = xg.p.y, e.qG[0] = xg.q.s, e.qG[1] = xg.q.c;
  e.room = 0;
  Core a, b;
  if (coreOf(*f.GetShape(), child, xf, a) && coreOf(*g.GetShape(), 0, xg, b)) {
    const double d = signedDistance(a, b);
    const double touch = a.radius + b.radius;  // Box2D's shapes overlap once their cores come this close
    // Box2D works in floats: well clear of where its answer could go either way, the shapes' own distance says it.
    const double allowance = 2e-3 + 3e-5 * std::max(a.extent, b.extent);
    e.hit = d < touch;
    e.room = std::fabs(d - touch) - allowance;
  }
  if (e.room > 0) {
    ++counts_.measured;
    return answer(e, f, child, g);
  }
  ++counts_.exact;
  e.hit = exactTest(f, child, g);
  return e.hit;
}

bool OverlapMemo::answer(const Entry& e, const b2Fixture& f, int32_t child, const b2Fixture& g) {
  // The boxes are Box2D's first test: an overlap still has to pass it, as it would on the exact path.
  const bool hit = e.hit && b2TestOverlap(f.GetAABB(child), g.GetAABB(0));
  if (verify_ && hit != exactTest(f, child, g)) {
    ++counts_.misses;
    return !hit;
  }
  return hit;
}

void OverlapMemo::clear() {
  slots_.clear();
  asked_.clear();
  used_ = 0;
}

}  // namespace ke
