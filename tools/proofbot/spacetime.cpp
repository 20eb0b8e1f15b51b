// Moving hazards recorded along a flight, and the way ahead planned around them in space and time.
#include "bot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <queue>

#include "core/Deadly.hpp"
#include "engine/anim/animator.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/floating.hpp"
#include "hazards/particleHitDeath.hpp"
#include "hazards/picScript.hpp"

namespace proofbot {

namespace {
bool worldShape(const ke::Collider2D& c, Shape& out) {
  const ke::GameObject& o = c.gameObject();
  auto world = [&](ke::Vec2 p) {
    ke::Vec3 w = o.transformPoint({p.x + c.offset.x, p.y + c.offset.y, 0});
    return ke::Vec2{w.x, w.y};
  };
  if (auto* d = dynamic_cast<const ke::CircleCollider2D*>(&c)) {
    ke::Vec3 s = o.lossyScale();
    out.disc = true;
    out.c = world({0, 0});
    out.r = d->radius * std::max(std::fabs(s.x), std::fabs(s.y));
    out.x0 = out.c.x - out.r, out.x1 = out.c.x + out.r, out.y0 = out.c.y - out.r, out.y1 = out.c.y + out.r;
    return true;
  }
  out.disc = false;
  out.poly.clear();
  if (auto* b = dynamic_cast<const ke::BoxCollider2D*>(&c)) {
    float hx = b->size.x / 2, hy = b->size.y / 2;
    for (ke::Vec2 p : {ke::Vec2{-hx, -hy}, ke::Vec2{hx, -hy}, ke::Vec2{hx, hy}, ke::Vec2{-hx, hy}}) out.poly.push_back(world(p));
  } else if (auto* p = dynamic_cast<const ke::PolygonCollider2D*>(&c)) {
    for (ke::Vec2 q : p->points) out.poly.push_back(world(q));
  }
  if (out.poly.size() < 3) return false;
  out.x0 = out.x1 = out.poly[0].x;
  out.y0 = out.y1 = out.poly[0].y;
  for (ke::Vec2 q : out.poly) {
    out.x0 = std::min(out.x0, q.x), out.x1 = std::max(out.x1, q.x);
    out.y0 = std::min(out.y0, q.y), out.y1 = std::max(out.y1, q.y);
  }
  return true;
}
}  // namespace

// Hazards whose place is not fixed: on a kinematic body (saws on tracks, bars, shuttles, floating blocks) or a dynamic
// one (shots, missiles).
bool kinematicHazard(const ke::Collider2D& c) {
  const ke::Rigidbody2D* rb = c.attachedRigidbody();
  return rb && rb->bodyType == ke::BodyType::Kinematic && isDeadly(c.gameObject());
}
bool flyingHazard(const ke::Collider2D& c) {
  const ke::Rigidbody2D* rb = c.attachedRigidbody();
  return rb && rb->bodyType == ke::BodyType::Dynamic && isDeadly(c.gameObject()) && c.gameObject().tag != "Player";
}

namespace {
template <class F> void forEachCollider(ke::Engine& e, F&& f) {
  for (const auto& up : e.world().objects()) {
    ke::GameObject* o = up.get();
    if (!o->activeInHierarchy()) continue;
    for (const auto& comp : o->components())
      if (auto* c = dynamic_cast<ke::Collider2D*>(comp.get()); c && c->enabled() && c->simulated()) f(*c);
  }
}
}  // namespace

void recordMotion(ke::Engine& e, Motion& m) {
  const int64_t step = e.time().fixedSteps;
  if (m.at.count(step)) return;
  std::vector<Shape>& v = m.at[step];
  forEachCollider(e, [&](ke::Collider2D& c) {
    Shape s;
    if (kinematicHazard(c) && worldShape(c, s)) {
      if (const auto* fl = c.gameObject().get<floating>()) {
        std::pair<int, int> key{int(std::lround(fl->refpos.x * 10)), int(std::lround(fl->refpos.y * 10))};
        auto [it, fresh] = m.envelopes.try_emplace(key, s);
        Shape& env = it->second;
        env.disc = false;
        env.x0 = std::min(env.x0, s.x0), env.x1 = std::max(env.x1, s.x1);
        env.y0 = std::min(env.y0, s.y0), env.y1 = std::max(env.y1, s.y1);
        // Everywhere its drift can take it, not only where this flight saw it: x within half the reach of its rest
        // place, y from a whole reach below (the first drift goes down) to half a reach above.
        const float ex = 0.5f * (s.x1 - s.x0), ey = 0.5f * (s.y1 - s.y0), M = fl->Mintensity;
        env.x0 = std::min(env.x0, fl->refpos.x - 0.5f * M - ex), env.x1 = std::max(env.x1, fl->refpos.x + 0.5f * M + ex);
        env.y0 = std::min(env.y0, fl->refpos.y - M - ey), env.y1 = std::max(env.y1, fl->refpos.y + 0.5f * M + ey);
        env.poly = {{env.x0, env.y0}, {env.x1, env.y0}, {env.x1, env.y1}, {env.x0, env.y1}};
        m.moving = true;
        return;
      }
      v.push_back(std::move(s));
    }
    if (flyingHazard(c)) m.shots = true;
  });
  // A trap's spikes are moved by its animation, not by a body: where they are at this step.
  std::function<void(const ke::GameObject&)> trapParts = [&](const ke::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& comp : o.components())
      if (auto* c = dynamic_cast<ke::Collider2D*>(comp.get()); c && c->enabled() && isDeadly(o)) {
        Shape s;
        if (worldShape(*c, s)) v.push_back(std::move(s)), m.moving = true;
      }
    for (const ke::GameObject* ch : o.children()) trapParts(*ch);
  };
  for (picScript* t : e.world().findComponents<picScript>())
    if (ke::Animator* an = t->anim.get()) trapParts(an->gameObject());
  // Deadly sparks have no colliders: each live one is a small disc where it is at this step.
  for (particleHitDeath* d : e.world().findComponents<particleHitDeath>()) {
    const ke::GameObject& o = d->gameObject();
    const auto* sys = o.get<ke::ParticleSystem>();
    if (!sys || !o.activeInHierarchy()) continue;
    for (int i = 0; i < sys->particleCount(); ++i) {
      const ke::ParticleSystem::View q = sys->particle(i);
      Shape s;
      s.c = q.position;
      s.r = 0.5f * q.size + 0.5f;  // room for the phase of the step: a spark moves a tenth of a unit a frame
      s.x0 = s.c.x - s.r, s.x1 = s.c.x + s.r, s.y0 = s.c.y - s.r, s.y1 = s.c.y + s.r;
      v.push_back(s);
      m.moving = true;
    }
  }
  if (!m.moving && m.at.size() > 1) {
    const std::vector<Shape>& first = m.at.begin()->second;
    if (first.size() != v.size()) m.moving = true;
    for (size_t k = 0; !m.moving && k < v.size(); ++k)
      m.moving = std::fabs(first[k].x0 - v[k].x0) + std::fabs(first[k].y0 - v[k].y0) + std::fabs(first[k].x1 - v[k].x1) +
                     std::fabs(first[k].y1 - v[k].y1) > 0.05f;
  }
}

namespace {
// The y span a shape covers at x, grown by `m` in every direction; false when it does not reach x.
bool spanAt(const Shape& s, float x, float m, float& lo, float& hi) {
  if (x < s.x0 - m || x > s.x1 + m) return false;
  if (s.disc) {
    float R = s.r + m, dx = x - s.c.x;
    if (std::fabs(dx) >= R) return false;
    float h = std::sqrt(R * R - dx * dx);
    lo = s.c.y - h, hi = s.c.y + h;
    return true;
  }
  lo = 1e9f, hi = -1e9f;
  for (float xs : {x - m, x, x + m}) {
    xs = std::clamp(xs, s.x0, s.x1);
    for (size_t k = 0; k < s.poly.size(); ++k) {
      ke::Vec2 a = s.poly[k], b = s.poly[(k + 1) % s.poly.size()];
      if ((a.x - xs) * (b.x - xs) > 0) continue;
      float y = a.x == b.x ? std::min(a.y, b.y) : a.y + (b.y - a.y) * (xs - a.x) / (b.x - a.x);
      float y2 = a.x == b.x ? std::max(a.y, b.y) : y;
      lo = std::min(lo, y), hi = std::max(hi, y2);
    }
  }
  if (lo > hi) return false;
  lo -= m, hi += m;
  return true;
}


// Dynamic blockage of columns i0..i1 (row-major by column): shapes at the craft's arrival time, shots extrapolated.
std::vector<uint8_t> dynamicBlock(const Grid& g, const Motion& m, const std::vector<std::pair<Shape, ke::Vec2>>& shots,
                                  int i0, int i1, int64_t step0, float x, float vx, float stepDt, const SpaceTimeOpts& o) {
  std::vector<uint8_t> out(size_t(i1 - i0 + 1) * g.h, 0);
  const float mg = o.dynMargin + g.cell * 0.5f;
  auto mark = [&](int i, float lo, float hi) {
    int j0 = std::max(0, int(std::floor((lo - g.y0) / g.cell))), j1 = std::min(g.h - 1, int(std::ceil((hi - g.y0) / g.cell)));
    for (int j = j0; j <= j1; ++j) out[size_t(i - i0) * g.h + j] = 1;
  };
  for (int i = i0; i <= i1; ++i) {
    const float cx = g.cx(i), tcol = std::max(0.0f, (cx - x) / vx);
    const int64_t s = step0 + int64_t(std::lround(tcol / stepDt));
    // Later arrivals are less certain: the slack grows with the distance ahead.
    const int slack = o.slackSteps + int(tcol / stepDt * 0.08f);
    auto lo = m.at.lower_bound(s - slack), hi = m.at.upper_bound(s + slack);
    for (auto it = lo; it != hi; ++it)
      for (const Shape& sh : it->second) {
        float a, b;
        if (spanAt(sh, cx, mg, a, b)) mark(i, a, b);
      }
    for (const auto& [key, sh] : m.envelopes) {
      float a, b;
      if (spanAt(sh, cx, mg + 0.1f, a, b)) mark(i, a, b);
    }
    for (const auto& [sh, v] : shots)
      for (int ds = -slack; ds <= slack; ds += 2) {
        float t = tcol + float(ds) * stepDt;
        if (t < 0) continue;
        Shape moved = sh;
        moved.c = sh.c + v * t;
        moved.x0 = moved.c.x - sh.r, moved.x1 = moved.c.x + sh.r;
        float a, b;
        if (spanAt(moved, cx, mg + 0.2f, a, b)) mark(i, a, b);
      }
  }
  return out;
}

// Cheapest path from (si, sj) to column `ei`, keeping from walls and from blocked cells. When `goalY` is given the
// path must end within `goalR` of it in column `ei`; otherwise it ends anywhere in that column, paying `endCost(j)`.
// Returns the row per column si..ei, empty when there is none.
std::vector<float> searchLeg(const Grid& g, const std::vector<uint8_t>& dyn, int i0, int si, int sj, int ei,
                             float wallWeight, const float* goalY, float goalR, const std::function<float(int)>& endCost) {
  const int cols = ei - si + 1;
  if (cols < 1) return {};
  auto blockedAt = [&](int i, int j) {
    if (g.at(i, j)) return true;
    if (!dyn.empty() && i >= i0 && size_t(i - i0) * g.h + j < dyn.size() && dyn[size_t(i - i0) * g.h + j]) return true;
    return false;
  };
  const size_t n = size_t(cols) * g.h;
  std::vector<float> cost(n, 1e30f);
  std::vector<int> from(n, -1);
  auto id = [&](int i, int j) { return (i - si) * g.h + j; };
  using Node = std::pair<float, int>;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
  sj = std::clamp(sj, 0, g.h - 1);
  cost[size_t(id(si, sj))] = 0;
  open.push({0, id(si, sj)});
  int best = -1;
  float bestCost = 1e30f;
  while (!open.empty()) {
    auto [f, k] = open.top();
    open.pop();
    if (f > cost[size_t(k)] + 1e-4f) continue;
    if (f >= bestCost) break;
    int i = si + k / g.h, j = k % g.h;
    if (i == ei) {
      float y = g.cy(j);
      if (goalY) {
        if (std::fabs(y - *goalY) <= goalR && f < bestCost) bestCost = f, best = k;
      } else {
        float t = f + (endCost ? endCost(j) : 0.0f);
        if (t < bestCost) bestCost = t, best = k;
      }
      continue;
    }
    const int di[5] = {1, 1, 1, 0, 0}, dj[5] = {0, 1, -1, 1, -1};
    const float stepC[5] = {1.0f, 1.41f, 1.41f, 2.5f, 2.5f};
    for (int q = 0; q < 5; ++q) {
      int a = i + di[q], b = j + dj[q];
      if (a > ei || b < 0 || b >= g.h || blockedAt(a, b)) continue;
      float cl = g.clearance[size_t(b) * g.w + a];
      float nc = f + stepC[q] + wallWeight / ((cl + 0.2f) * (cl + 0.2f));
      if (nc < cost[size_t(id(a, b))]) {
        cost[size_t(id(a, b))] = nc;
        from[size_t(id(a, b))] = k;
        open.push({nc, id(a, b)});
      }
    }
  }
  if (best < 0) return {};
  std::vector<float> sum(size_t(cols), 0);
  std::vector<int> cnt(size_t(cols), 0);
  for (int k = best; k >= 0; k = from[size_t(k)]) sum[size_t(k / g.h)] += g.cy(k % g.h), cnt[size_t(k / g.h)]++;
  std::vector<float> out(size_t(cols), g.cy(sj));
  float last = g.cy(sj);
  for (int c = 0; c < cols; ++c) {
    if (cnt[size_t(c)]) last = sum[size_t(c)] / float(cnt[size_t(c)]);
    out[size_t(c)] = last;
  }
  return out;
}
}  // namespace

// A route from (sx, sy) to column ei through the given waypoints (x, y) in order, written into route[si..ei].
bool planThrough(const Grid& g, const std::vector<uint8_t>& dyn, int i0, float sx, float sy, int ei,
                 const std::vector<ke::Vec2>& via, float wallWeight, const std::function<float(int)>& endCost,
                 std::vector<float>& route) {
  int si = std::clamp(int((sx - g.x0) / g.cell), 0, g.w - 1), sj = int((sy - g.y0) / g.cell);
  std::vector<float> path;
  for (ke::Vec2 w : via) {
    int wi = std::clamp(int((w.x - g.x0) / g.cell), 0, g.w - 1);
    if (wi <= si || wi > ei) continue;
    std::vector<float> leg = searchLeg(g, dyn, i0, si, sj, wi, wallWeight, &w.y, 0.3f, {});
    if (leg.empty()) return false;
    path.insert(path.end(), leg.begin(), leg.end() - 1);
    si = wi;
    sj = int((leg.back() - g.y0) / g.cell);
  }
  std::vector<float> leg = searchLeg(g, dyn, i0, si, sj, ei, wallWeight, nullptr, 0, endCost);
  if (leg.empty()) return false;
  path.insert(path.end(), leg.begin(), leg.end());
  int first = std::clamp(int((sx - g.x0) / g.cell), 0, g.w - 1);
  // Smooth over a few columns so the controller sees a line it can follow, then bend the line back through each
  // waypoint with a wide, gentle bump (a path that climbs to an item at the last cell is one the craft overshoots).
  std::vector<float> sm(path.size());
  for (size_t k = 0; k < path.size(); ++k) {
    float a = 0;
    int c = 0;
    for (int d = -4; d <= 4; ++d)
      if (k + d < path.size() && int(k) + d >= 0) a += path[k + d], ++c;
    sm[k] = a / float(c);
  }
  const int bump = 22;
  for (ke::Vec2 w : via) {
    int wk = int((w.x - g.x0) / g.cell) - first;
    if (wk < 0 || wk >= int(sm.size())) continue;
    float miss = w.y - sm[size_t(wk)];
    for (int d = -bump; d <= bump; ++d)
      if (wk + d >= 0 && wk + d < int(sm.size())) {
        float t = 1.0f - float(std::abs(d)) / float(bump);
        sm[size_t(wk + d)] += miss * t * t * (3 - 2 * t);
      }
  }
  for (size_t k = 0; k < sm.size(); ++k) route[size_t(first) + k] = sm[k];
  return true;
}

std::vector<ke::Vec2> itemsAhead(ke::Engine& e) {
  std::vector<ke::Vec2> out;
  for (ke::GameObject* o : e.world().findAllWithTag("Item"))
    if (o->activeInHierarchy()) out.push_back({o->position().x, o->position().y});
  std::sort(out.begin(), out.end(), [](ke::Vec2 a, ke::Vec2 b) { return a.x < b.x; });
  return out;
}

void replanAhead(ke::Engine& e, ke::GameObject* craft, const Grid& g, const Motion& m, const SpaceTimeOpts& o,
                 const Settings& s, const std::vector<float>& globalRoute, int endCol, std::vector<float>& route) {
  auto* body = craft ? craft->get<ke::Rigidbody2D>() : nullptr;
  if (!body) return;
  const ke::Vec3 p = craft->position();
  const float vx = std::max(body->velocity().x, 2.0f);
  const int i0 = std::clamp(int((p.x - g.x0) / g.cell), 0, g.w - 1);
  const int i1 = std::min(endCol, i0 + int(o.horizon / g.cell));
  if (i1 <= i0 + 1) return;
  std::vector<std::pair<Shape, ke::Vec2>> shots;
  forEachCollider(e, [&](ke::Collider2D& c) {
    Shape sh;
    if (flyingHazard(c) && worldShape(c, sh)) {
      if (!sh.disc) {  // a shot's box or polygon: the disc around it
        sh.disc = true;
        sh.c = {(sh.x0 + sh.x1) / 2, (sh.y0 + sh.y1) / 2};
        sh.r = 0.5f * std::max(sh.x1 - sh.x0, sh.y1 - sh.y0);
      }
      shots.push_back({sh, c.attachedRigidbody()->velocity()});
    }
  });
  if (std::getenv("PROOFBOT_MOTION")) {
    auto it = m.at.lower_bound(e.time().fixedSteps);
    std::printf("  replan at step %lld x %.2f: %zu moving shapes recorded then, %zu shots\n",
                static_cast<long long>(e.time().fixedSteps), p.x, it == m.at.end() ? size_t(0) : it->second.size(),
                shots.size());
    if (it != m.at.end())
      for (const Shape& sh : it->second)
        if (sh.x1 > p.x && sh.x0 < p.x + 12)
          std::printf("    shape x %.2f..%.2f y %.2f..%.2f\n", sh.x0, sh.x1, sh.y0, sh.y1);
  }
  std::vector<uint8_t> dyn = dynamicBlock(g, m, shots, i0, i1, e.time().fixedSteps, p.x, vx, e.time().fixedDeltaTime(), o);
  const float targetY = globalRoute.empty() ? p.y : globalRoute[size_t(i1)];
  auto endCost = [&](int j) { return std::fabs(g.cy(j) - targetY) / g.cell * 0.6f; };
  std::vector<ke::Vec2> via = itemsAhead(e);
  std::vector<float> next = route;
  if (planThrough(g, dyn, i0, p.x, p.y, i1, via, s.wallWeight, endCost, next)) {
    route = std::move(next);
    return;
  }
  // No way with the full slack: try again closer to the recorded times and with a thinner margin.
  SpaceTimeOpts tight = o;
  tight.slackSteps = std::max(1, o.slackSteps / 3);
  tight.dynMargin = o.dynMargin * 0.6f;
  dyn = dynamicBlock(g, m, shots, i0, i1, e.time().fixedSteps, p.x, vx, e.time().fixedDeltaTime(), tight);
  next = route;
  if (planThrough(g, dyn, i0, p.x, p.y, i1, via, s.wallWeight, endCost, next)) route = std::move(next);
}

}  // namespace proofbot
