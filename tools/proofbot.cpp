// Makes a proof replay for a level: plans a route through the level's free space (from its "Death" colliders), flies
// it with a steering controller over the headless game, searches controller settings until a run finishes with every
// objective met and no death, and records that run's touches. In a boss fight it flies to the gap each attack marks
// (the attack's child "Gap") and fires at the boss by taps with a second finger.
//   kestrel_proofbot [--assets DIR] [--attempts N] LEVEL...           make and record proofs
//   kestrel_proofbot --shots DIR [--every FRAMES] LEVEL...            pictures along the recorded proofs
//   kestrel_proofbot --human LATE_FRAMES MAX_DRAG_PX LEVEL...         fairness probe: a slowed pilot, records nothing
//   kestrel_proofbot --frame-times LEVEL...   drawn frame times (1280x720) and headless speed of the recorded proofs
//   kestrel_proofbot --dynamic LEVEL...   plans again as it flies, around moving hazards, mines and blobs, through items
//   kestrel_proofbot --respawns [--dynamic] LEVEL...   adds flights from each checkpoint's respawn to the proofs
// Environment: PROOFBOT_TRACE=1 prints the flight (positions, deaths, settings), PROOFBOT_MAP=1 the planning grid,
// PROOFBOT_FROM=N starts the search at attempt N.
#include "build_paths.hpp"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "hazards/BossScript.hpp"
#include "hazards/bossGallery.hpp"
#include "app/game_setup.hpp"
#include "app/level_check.hpp"
#include "core/Deadly.hpp"
#include "core/level_catalogue.hpp"
#include "hazards/floating.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "hazards/blobScript.hpp"
#include "hazards/breakingWall.hpp"
#include "hazards/interrupteur.hpp"
#include "hazards/triggerActivateShoot.hpp"
#include "hazards/laserScript.hpp"
#include "hazards/mineScript.hpp"
#include "hazards/picScript.hpp"
#include "hazards/tourelleScript.hpp"
#include "hazards/particleHitDeath.hpp"
#include "engine/particles/particle_system.hpp"
#include "player/windChangingdir.hpp"
#include <map>
#include "player/PlayerScript.hpp"
#include "player/player_logic.hpp"

using namespace kestrel;

namespace {

// --- route planning on a grid of the level's free space ---------------------------------------------------------------

// The grid lies in the frame of the run: u along the run direction `ax`, v across it (ax turned a quarter left).
// Running right (the default) the frame is the world's x and y.
struct Grid {
  ke::Vec2 ax{1, 0};
  float x0 = 0, y0 = 0, cell = 0.25f;
  int w = 0, h = 0;
  std::vector<uint8_t> blocked;
  std::vector<float> clearance;  // distance to the nearest blocked cell, world units
  bool at(int i, int j) const { return i < 0 || j < 0 || i >= w || j >= h || blocked[size_t(j) * w + i]; }
  float cx(int i) const { return x0 + (i + 0.5f) * cell; }
  float cy(int j) const { return y0 + (j + 0.5f) * cell; }
  ke::Vec2 across() const { return {-ax.y, ax.x}; }
  ke::Vec3 toFrame(ke::Vec3 p) const { return {p.x * ax.x + p.y * ax.y, p.x * -ax.y + p.y * ax.x, p.z}; }
  ke::Vec2 toFrame(ke::Vec2 p) const { return {p.x * ax.x + p.y * ax.y, p.x * -ax.y + p.y * ax.x}; }
  ke::Vec2 toWorld(float u, float v) const { return {u * ax.x - v * ax.y, u * ax.y + v * ax.x}; }
};

// Hazards (what the craft itself calls deadly), and solid things, which cost collisions.
bool blocking(const ke::Collider2D& c) {
  const ke::GameObject& o = c.gameObject();
  return isDeadly(o) || (!c.isTrigger && o.tag != "Player" && o.tag != "PlayerBullet");
}

bool kinematicHazard(const ke::Collider2D& c);
bool flyingHazard(const ke::Collider2D& c);

// --- the gun: what the craft's own shots clear ------------------------------------------------------------------------

// On a level with the gun on (the level's own value or a shoot-enabling gate), the lasers a live switch turns off and
// the whole breakable walls are planned as gone: the flight shoots each of them once it is in reach (shotTarget).
bool gunLevel(ke::Engine& e) {
  if (!e.world().findComponents<triggerActivateShoot>().empty()) return true;
  for (PlayerScript* p : e.world().findComponents<PlayerScript>())
    if (p->shoot) return true;
  return false;
}

std::vector<const ke::GameObject*> shotAway(ke::Engine& e) {
  std::vector<const ke::GameObject*> v;
  if (!gunLevel(e)) return v;
  for (interrupteur* s : e.world().findComponents<interrupteur>())
    if (ke::GameObject* l = s->laser.get(); l && l->activeInHierarchy()) v.push_back(l);
  for (breakingWall* w : e.world().findComponents<breakingWall>()) v.push_back(&w->gameObject());
  return v;
}

bool under(const ke::GameObject* o, const std::vector<const ke::GameObject*>& roots) {
  for (; o; o = o->parent())
    if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
  return false;
}

// Shots the way itself needs: one for each live switch whose laser still stands and each whole breakable wall.
int shotsNeeded(ke::Engine& e) {
  int n = 0;
  for (interrupteur* s : e.world().findComponents<interrupteur>())
    if (ke::GameObject* l = s->laser.get(); l && l->activeInHierarchy()) ++n;
  for (breakingWall* w : e.world().findComponents<breakingWall>())
    if (!w->has) ++n;
  return n;
}

// A screen point to tap for a shot at the nearest target ahead of the craft within [near, far] units: a live switch
// whose laser still stands, a whole breakable wall or, with `turrets`, a standing turret. The tap lies on the ray from
// the craft through the target, as far out as the screen and the shoot zone allow (a far tap pushes the shot harder).
// False when nothing is in reach.
bool shotTarget(ke::Engine& e, const PlayerScript& ps, ke::Vec3 craft, float nearX, float farX, ke::Vec2& tap,
                bool turrets = false) {
  ke::Camera* cam = ke::Camera::main(e);
  if (!cam) return false;
  const float W = float(e.screen().width), H = float(e.screen().height);
  std::vector<ke::Vec3> aims;
  for (interrupteur* s : e.world().findComponents<interrupteur>())
    if (ke::GameObject* l = s->laser.get(); l && l->activeInHierarchy()) aims.push_back(s->gameObject().position());
  for (breakingWall* w : e.world().findComponents<breakingWall>())
    if (!w->has) aims.push_back({w->gameObject().position().x, craft.y, 0});
  if (turrets)
    for (tourelleScript* t : e.world().findComponents<tourelleScript>())
      if (t->gameObject().activeInHierarchy() && t->health > 0) aims.push_back(t->gameObject().position());
  const float zx = ps.shootZone.x * W + 8, zy = ps.shootZone.y * H + 8;
  float best = 1e9f;
  for (ke::Vec3 a : aims) {
    const float dx = a.x - craft.x;
    if (dx < nearX || dx > farX || dx >= best) continue;
    const ke::Vec3 c = cam->worldToScreenPoint(craft), t = cam->worldToScreenPoint(a);
    if (t.x <= zx || t.y <= zy || t.x >= W - 8 || t.y >= H - 8) continue;
    float k = 1;
    for (float step = 1; step <= 8; step += 0.25f) {
      const float x = c.x + (t.x - c.x) * step, y = c.y + (t.y - c.y) * step;
      if (x <= zx || y <= zy || x >= W - 8 || y >= H - 8) break;
      k = step;
    }
    tap = {c.x + (t.x - c.x) * k, c.y + (t.y - c.y) * k};
    best = dx;
  }
  return best < 1e9f;
}

// skipMoving: leave out hazards that move (planned around in space and time instead). `ax`: the run direction the
// grid's x axis follows (a wind zone can turn the run).
Grid buildGrid(ke::Engine& e, float xStart, float xEnd, float yMin, float yMax, float margin, bool skipMoving = false,
               ke::Vec2 ax = {1, 0}) {
  Grid g;
  g.ax = ax;
  g.x0 = xStart;
  g.y0 = yMin;
  g.w = int(std::ceil((xEnd - xStart) / g.cell));
  g.h = int(std::ceil((yMax - yMin) / g.cell));
  g.blocked.assign(size_t(g.w) * g.h, 0);
  auto* phys = e.module<ke::Physics2D>();
  const std::vector<const ke::GameObject*> gone = shotAway(e);
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i) {
      auto hits = phys->overlapBox(g.toWorld(g.cx(i), g.cy(j)), {g.cell + 2 * margin, g.cell + 2 * margin}, 0);
      for (ke::Collider2D* c : hits)
        if (blocking(*c) && !(skipMoving && (kinematicHazard(*c) || flyingHazard(*c))) &&
            !(!gone.empty() && under(&c->gameObject(), gone))) {
          g.blocked[size_t(j) * g.w + i] = 1;
          break;
        }
    }
  // Clearance by a breadth-first sweep from blocked cells (and the grid's top and bottom).
  g.clearance.assign(g.blocked.size(), 1e9f);
  std::queue<std::pair<int, int>> q;
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i)
      if (g.blocked[size_t(j) * g.w + i] || j == 0 || j == g.h - 1) {
        g.clearance[size_t(j) * g.w + i] = g.blocked[size_t(j) * g.w + i] ? 0 : g.cell;
        q.push({i, j});
      }
  while (!q.empty()) {
    auto [i, j] = q.front();
    q.pop();
    float d = g.clearance[size_t(j) * g.w + i] + g.cell;
    const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int a = i + di[k], b = j + dj[k];
      if (a < 0 || b < 0 || a >= g.w || b >= g.h) continue;
      float& c = g.clearance[size_t(b) * g.w + a];
      if (c > d) {
        c = d;
        q.push({a, b});
      }
    }
  }
  return g;
}

// Cheapest route from the spawn to the end column, keeping away from walls. Returns the route's height per column.
std::vector<float> planRoute(const Grid& g, float sx, float sy, float endX, float wallWeight) {
  int si = std::clamp(int((sx - g.x0) / g.cell), 0, g.w - 1), sj = std::clamp(int((sy - g.y0) / g.cell), 0, g.h - 1);
  int ei = std::clamp(int((endX - g.x0) / g.cell), 0, g.w - 1);
  std::vector<float> cost(g.blocked.size(), 1e30f);
  std::vector<int> from(g.blocked.size(), -1);
  using Node = std::pair<float, int>;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
  auto idx = [&](int i, int j) { return j * g.w + i; };
  cost[size_t(idx(si, sj))] = 0;
  open.push({0, idx(si, sj)});
  int goal = -1;
  while (!open.empty()) {
    auto [f, n] = open.top();
    open.pop();
    int i = n % g.w, j = n / g.w;
    // Entries carry cost + heuristic; a stale one (the node was reached cheaper since) is skipped.
    const float c = cost[size_t(n)];
    if (f > c + float(ei - i) + 1e-3f) continue;
    if (i >= ei) {
      goal = n;
      break;
    }
    const int di[5] = {1, 1, 1, 0, 0}, dj[5] = {0, 1, -1, 1, -1};
    const float step[5] = {1.0f, 1.41f, 1.41f, 2.5f, 2.5f};  // the craft always drives forward: climbing in place costs
    for (int k = 0; k < 5; ++k) {
      int a = i + di[k], b = j + dj[k];
      if (g.at(a, b)) continue;
      float cl = g.clearance[size_t(idx(a, b))];
      float nc = c + step[k] + wallWeight / ((cl + 0.2f) * (cl + 0.2f));
      if (nc < cost[size_t(idx(a, b))]) {
        cost[size_t(idx(a, b))] = nc;
        from[size_t(idx(a, b))] = n;
        open.push({nc + float(ei - a), idx(a, b)});
      }
    }
  }
  std::vector<float> route(size_t(g.w), sy);
  if (goal < 0) return {};
  std::vector<int> cols(size_t(g.w), -1);
  std::vector<float> sum(size_t(g.w), 0);
  std::vector<int> cnt(size_t(g.w), 0);
  for (int n = goal; n >= 0; n = from[size_t(n)]) {
    sum[size_t(n % g.w)] += g.cy(n / g.w);
    cnt[size_t(n % g.w)] += 1;
  }
  float last = sy;
  for (int i = 0; i < g.w; ++i) {
    if (cnt[size_t(i)]) last = sum[size_t(i)] / float(cnt[size_t(i)]);
    route[size_t(i)] = last;
  }
  // Smooth lightly so the controller sees a line, not steps.
  std::vector<float> s = route;
  for (int i = 0; i < g.w; ++i) {
    float a = 0;
    int k = 0;
    for (int d = -3; d <= 3; ++d)
      if (i + d >= 0 && i + d < g.w) a += route[size_t(i + d)], ++k;
    s[size_t(i)] = a / float(k);
  }
  return s;
}

// --- moving hazards: recorded along a flight, planned around in space and time ---------------------------------------
// A first flight records where every moving deadly shape is at each physics step (the hazards run on game time, not
// on the craft). Later flights plan a short stretch ahead again every few frames: a cell is blocked at the time the
// craft would reach its column, with a little slack either side so a shifted step phase still clears. Shots in
// flight are seen live and extrapolated along their velocity. Items are waypoints the route must pass through.

struct Shape {
  bool disc = true;
  ke::Vec2 c;
  float r = 0;
  std::vector<ke::Vec2> poly;  // world points of a box or polygon
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct Motion {
  std::map<int64_t, std::vector<Shape>> at;  // by physics step since the engine started
  bool moving = false;                       // some kinematic hazard changed place during the recording
  bool shots = false;                        // shots or missiles flew
  // Drifting blocks wander at random (the shared random source, so another flight sways them otherwise): planned
  // around as the whole box they have been seen to sway through, keyed by their rest place.
  std::map<std::pair<int, int>, Shape> envelopes;
};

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

template <class F> void forEachCollider(ke::Engine& e, F&& f) {
  for (const auto& up : e.world().objects()) {
    ke::GameObject* o = up.get();
    if (!o->activeInHierarchy()) continue;
    for (const auto& comp : o->components())
      if (auto* c = dynamic_cast<ke::Collider2D*>(comp.get()); c && c->enabled() && c->simulated()) f(*c);
  }
}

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

struct SpaceTimeOpts {
  float horizon = 30;     // world units planned ahead each time
  int replanEvery = 4;    // frames
  int slackSteps = 6;     // physics steps of slack either side of the arrival time
  float dynMargin = 0.45f;
};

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

// --- a boss fight ----------------------------------------------------------------------------------------------------

// The active boss of the scene, if any.
ke::GameObject* findBoss(ke::Engine& e) {
  for (auto& o : e.world().objects())
    if (o->activeInHierarchy() && !o->pendingDestroy() && o->get<BossScript>()) return o.get();
  return nullptr;
}

// The boss gallery playing its attacks in order: the flight only dodges then (shots now would spend the health the
// fight after the tour is made of).
bool galleryTouring(ke::Engine& e) {
  for (const bossGallery* g : e.world().findComponents<bossGallery>())
    if (g->touring) return true;
  return false;
}

// The height of the gap of the attack under way: each boss attack marks it with its child "Gap", active only while
// the attack runs. None while the boss is between attacks.
// `t` and `length`: seconds into the attack and its clip's length.
bool attackGap(const ke::GameObject& boss, float& y, float& t, float& length) {
  const ke::GameObject* attacks = boss.findChild("Attacks");
  if (!attacks) return false;
  for (const ke::GameObject* a : attacks->children())
    if (const ke::GameObject* g = a->findChild("Gap"); g && g->activeInHierarchy()) {
      y = g->position().y;
      const auto* an = a->get<ke::Animator>();
      t = an ? an->stateTime() : 0;
      const float n = an ? an->normalizedTime() : 0;
      length = n > 0 ? t / n : 0;
      return true;
    }
  return false;
}

// --- the steering controller -----------------------------------------------------------------------------------------

float dragCurve(float x) { return kestrel::craft::func(x); }

// The finger movement (pixels) whose steering offset is closest to `offset` world units.
float dragFor(float offset) {
  float want = offset / 0.15f;
  float lo = want >= 0 ? 0.0f : -400.0f, hi = want >= 0 ? 400.0f : 0.0f;
  for (int it = 0; it < 40; ++it) {
    float mid = 0.5f * (lo + hi);
    if (dragCurve(mid) < want) lo = mid;
    else hi = mid;
  }
  return 0.5f * (lo + hi);
}

// Controller settings. The wanted vertical speed follows the route's slope a little ahead of the craft (`lead`
// seconds, to make up for the craft's lag) and closes the gap to the route within `correct` seconds; the steering
// offset asks for the acceleration that reaches that speed within `tau` seconds.
struct Settings {
  float correct = 0.3f, lead = 0.15f, tau = 0.12f, wallWeight = 0.6f, margin = 0.35f;
  // A rough stand-in for a person: the craft is seen this many frames late and the finger moves at most maxDrag
  // pixels a frame. Used by --human to check that a level is fair; proofs use the defaults.
  int lateFrames = 0;
  float maxDrag = 60;
  // Braking: held while the route within `brakeLook` seconds needs a vertical speed above vyLimit (0: never).
  float vyLimit = 0, brakeLook = 0.6f;
  // Dynamic planning (--dynamic): every `replan` frames the way ahead is planned again from the hazards where they
  // will be when the craft gets there; items become gates the route must pass; mines and blobs are given the room
  // their blasts and swells take. 0: one plan at the start, from the level as it stands.
  int replan = 0;
  float predictSlack = 0.25f;  // seconds of uncertainty around the craft's arrival at a moving hazard
  // Shots a "Shoot less than N" objective leaves (N - 1; -1: no such objective). Shots the way needs come first;
  // shots to spare go at turrets.
  int shotBudget = -1;
};

// --- dynamic planning (--dynamic) --------------------------------------------------------------------------------------

// Room a hazard that grows or goes off needs beyond what its colliders show now: a mine's blast (the craft in its
// sensor sets it off), a blob at its full swell.
void blockRoomyHazards(ke::Engine& e, Grid& g, float margin) {
  auto mark = [&](ke::Vec3 world, float r) {
    const ke::Vec3 c = g.toFrame(world);
    int i0 = std::max(0, int((c.x - r - g.x0) / g.cell)), i1 = std::min(g.w - 1, int((c.x + r - g.x0) / g.cell));
    int j0 = std::max(0, int((c.y - r - g.y0) / g.cell)), j1 = std::min(g.h - 1, int((c.y + r - g.y0) / g.cell));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        if (std::hypot(g.cx(i) - c.x, g.cy(j) - c.y) < r) g.blocked[size_t(j) * g.w + i] = 1;
  };
  for (mineScript* m : e.world().findComponents<mineScript>()) {
    const ke::GameObject& o = m->gameObject();
    float r = 1.4f;
    if (auto* cc = o.get<ke::CircleCollider2D>()) r = cc->radius * std::fabs(o.lossyScale().x);
    mark(o.position(), r + margin);
  }
  // A laser whose rest beam points ahead sweeps through the way ahead once the craft comes within its reach: keep
  // out of that reach. (One resting back along its wall only trails the craft.)
  for (laserScript* l : e.world().findComponents<laserScript>()) {
    const ke::GameObject& o = l->gameObject();
    if (!o.parent() || o.parent()->up().x < 0.2f) continue;
    mark(o.position(), l->zoneAttack + 0.3f);
  }
  for (blobScript* b : e.world().findComponents<blobScript>()) {
    const ke::GameObject& o = b->gameObject();
    float r = 0.5f;
    if (auto* cc = o.get<ke::CircleCollider2D>()) r = cc->radius;
    float scale = std::fabs(o.lossyScale().x) / std::max(std::fabs(o.localScale().x), 1e-3f);
    mark(o.position(), r * scale * std::max(b->max, std::fabs(o.localScale().x)) + margin);
  }
}

// Items the route must pass: the columns around each item are closed but for a funnel narrowing to the item.
void gateThroughItems(ke::Engine& e, Grid& g) {
  for (ke::GameObject* it : e.world().findAllWithTag("Item")) {
    if (!it->activeInHierarchy()) continue;
    ke::Vec3 p = g.toFrame(it->position());
    if (p.y < g.y0 || p.y > g.y0 + float(g.h) * g.cell) continue;  // on another stretch of the run
    // A funnel, not a single slot: the craft needs room to line up with the item at its speed.
    const float reach = 6.0f;
    for (int i = int((p.x - reach - g.x0) / g.cell); i <= int((p.x + reach - g.x0) / g.cell); ++i) {
      if (i < 1 || i >= g.w - 1) continue;
      float open = 0.25f + 0.3f * std::fabs(g.cx(i) - p.x);
      for (int j = 0; j < g.h; ++j)
        if (std::fabs(g.cy(j) - p.y) > open) g.blocked[size_t(j) * g.w + i] = 1;
    }
  }
}

float colliderReach(const ke::Collider2D& c) {
  const ke::GameObject& o = c.gameObject();
  float s = std::max(std::fabs(o.lossyScale().x), std::fabs(o.lossyScale().y));
  if (auto* cc = dynamic_cast<const ke::CircleCollider2D*>(&c)) return cc->radius * s + c.offset.length() * s;
  if (auto* bc = dynamic_cast<const ke::BoxCollider2D*>(&c)) return 0.5f * bc->size.length() * s + c.offset.length() * s;
  return 0.5f * s;
}

// Where the moving hazards were at the last plan, to tell their velocity (missiles move their transform, not their
// body, so the body's velocity says nothing).
struct Tracker {
  std::map<uint64_t, ke::Vec3> last;
  int64_t lastFrame = -1;
};

// Closes the cells a moving hazard will cover when the craft, at `craft` with forward speed `vx`, gets there.
void blockMovers(ke::Engine& e, Grid& g, Tracker& tr, int64_t frame, ke::Vec3 craft, float vx, float margin,
                 float slack) {
  std::map<uint64_t, ke::Vec3> now;
  const float dt = tr.lastFrame >= 0 ? float(frame - tr.lastFrame) / 60.0f : 0;
  for (ke::Collider2D* c : e.world().findComponents<ke::Collider2D>()) {
    const ke::GameObject& o = c->gameObject();
    if (!blocking(*c)) continue;
    ke::Vec3 p = g.toFrame(o.position());
    now[o.id()] = p;
    auto was = tr.last.find(o.id());
    if (dt <= 0 || was == tr.last.end()) continue;
    ke::Vec3 v = (p - was->second) * (1.0f / dt);
    if (std::hypot(v.x, v.y) < 0.3f) continue;
    float r = colliderReach(*c) + margin;
    // The stretch of its path it covers while the craft reaches each column, give or take `slack` seconds.
    for (int i = 0; i < g.w; ++i) {
      float tc = (g.cx(i) - craft.x) / std::max(vx, 2.0f);
      if (tc < -0.2f || tc > 2.5f) continue;
      float ta = std::max(tc - slack, 0.0f), tb = std::max(tc + slack, 0.0f);
      ke::Vec2 a{p.x + v.x * ta, p.y + v.y * ta}, b{p.x + v.x * tb, p.y + v.y * tb};
      if (g.cx(i) < std::min(a.x, b.x) - r || g.cx(i) > std::max(a.x, b.x) + r) continue;
      int j0 = std::max(0, int((std::min(a.y, b.y) - r - g.y0) / g.cell));
      int j1 = std::min(g.h - 1, int((std::max(a.y, b.y) + r - g.y0) / g.cell));
      ke::Vec2 ab{b.x - a.x, b.y - a.y};
      float len2 = ab.x * ab.x + ab.y * ab.y;
      for (int j = j0; j <= j1; ++j) {
        ke::Vec2 q{g.cx(i) - a.x, g.cy(j) - a.y};
        float u = len2 > 0 ? std::clamp((q.x * ab.x + q.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        if (std::hypot(q.x - ab.x * u, q.y - ab.y * u) < r) g.blocked[size_t(j) * g.w + i] = 1;
      }
    }
  }
  tr.last = std::move(now);
  tr.lastFrame = frame;
}

// Plans the way ahead again (a window of the global grid's columns from the craft on) and writes it into `route`.
void replanAhead(ke::Engine& e, const Grid& global, std::vector<float>& route, Tracker& tr, int64_t frame,
                 ke::Vec3 craft, float vx, const Settings& s) {
  const float ahead = 16.0f, half = 9.0f;
  int i0 = std::clamp(int((craft.x - 1.0f - global.x0) / global.cell), 0, global.w - 1);
  int i1 = std::clamp(int((craft.x + ahead - global.x0) / global.cell), 0, global.w - 1);
  if (i1 - i0 < 8) return;
  float yLo = std::max(global.y0, craft.y - half), yHi = std::min(global.y0 + global.h * global.cell, craft.y + half);
  int j0 = int((yLo - global.y0) / global.cell);
  Grid g = buildGrid(e, global.x0 + i0 * global.cell, global.x0 + (i1 + 1) * global.cell, global.y0 + j0 * global.cell,
                     yHi, s.margin, false, global.ax);
  blockRoomyHazards(e, g, s.margin);
  gateThroughItems(e, g);
  blockMovers(e, g, tr, frame, craft, vx, s.margin, s.predictSlack);
  // The craft's own cell stays open: the plan starts where it is.
  int ci = std::clamp(int((craft.x - g.x0) / g.cell), 0, g.w - 1), cj = std::clamp(int((craft.y - g.y0) / g.cell), 0, g.h - 1);
  for (int dj = -1; dj <= 1; ++dj)
    for (int di = 0; di <= 1; ++di)
      if (ci + di < g.w && cj + dj >= 0 && cj + dj < g.h) g.blocked[size_t(cj + dj) * g.w + ci + di] = 0;
  std::vector<float> local = planRoute(g, craft.x, craft.y, g.x0 + (g.w - 1) * g.cell, s.wallWeight);
  if (local.empty()) return;  // boxed in for now: keep the last plan
  const int n = int(local.size());
  for (int k = 0; k < n && i0 + k < global.w; ++k) {
    // The far end of the window blends into the plan beyond it.
    float w = k > n - 12 ? float(n - k) / 12.0f : 1.0f;
    float& r = route[size_t(i0 + k)];
    r = w * local[size_t(k)] + (1 - w) * r;
  }
}

float routeAt(const std::vector<float>& route, const Grid& g, float x) {
  float u = (x - g.x0) / g.cell - 0.5f;
  int i = int(std::floor(u));
  float t = u - float(i);
  auto at = [&](int k) { return route[size_t(std::clamp(k, 0, g.w - 1))]; };
  return at(i) + (at(i + 1) - at(i)) * t;
}

struct Attempt {
  RunResult result;
  std::vector<TouchChange> touches;
};

// Plans the stretch ahead of the craft again around the moving hazards and the shots in flight, and writes it into
// `route`; keeps the old route where no way is found.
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

// What a flight may lean on besides its settings: the hazards' recorded motion (plan in space and time), and where to
// record the motion seen in this flight.
struct FlightAids {
  const Motion* motion = nullptr;
  Motion* record = nullptr;
  SpaceTimeOpts st;
  // A flight from a checkpoint's respawn (--respawns): this proof's touches up to `killAt`, the craft killed there.
  const Proof* prefix = nullptr;
  int64_t killAt = -1;
};


// Where the stretch of run in direction `ax` ends: the end zone, or the nearest wind zone ahead that turns the run.
// Returns the point in the grid's frame and false when nothing lies ahead.
bool goalAhead(ke::Engine& e, const Grid& frame, ke::Vec3 craftFrame, ke::Vec3& goal) {
  bool found = false;
  auto consider = [&](ke::Vec3 world) {
    ke::Vec3 q = frame.toFrame(world);
    // Ahead, and on this stretch: a zone far to the side belongs to another one.
    if (q.x < craftFrame.x + 1.0f || std::fabs(q.y - craftFrame.y) > 12.0f || (found && q.x >= goal.x)) return;
    goal = q;
    found = true;
  };
  if (ke::GameObject* end = e.world().findWithTag("End")) consider(end->position());
  for (windChangingdir* w : e.world().findComponents<windChangingdir>()) {
    ke::Vec2 d = w->xygrave;
    float len = d.length();
    if (len < 1e-3f || std::fabs(d.x / len - frame.ax.x) + std::fabs(d.y / len - frame.ax.y) < 0.05f) continue;
    consider(w->gameObject().position());
  }
  return found;
}

Attempt fly(const std::filesystem::path& assets, const std::string& level, const Settings& s, int64_t maxFrames,
            std::vector<float>* routeOut, Grid* gridOut, const FlightAids& aids = {}) {
  Attempt at;
  auto prefs = defaultProofPrefs(level);
  LevelRun run(assets, level, 1, 60, prefs);
  if (!run.ok()) {
    at.result = run.result();
    return at;
  }
  ke::Engine& e = run.engine();
  const float W = float(e.screen().width), H = float(e.screen().height);
  Grid grid;
  std::vector<float> route;
  bool planned = false;
  std::vector<ke::Finger> held, last;
  bool touching = false;
  ke::Vec2 finger{W * 0.3f, H * 0.5f};
  int tapPhase = 0;
  int64_t nextShot = 0;
  int shotsFired = 0;
  // Deep in the bottom-right corner, inside the brake zone whatever its exact size in the craft template.
  const ke::Vec2 brakeSpot{W * 0.96f, H * 0.06f};
  const bool trace = std::getenv("PROOFBOT_TRACE") != nullptr;
  std::vector<std::pair<ke::Vec3, ke::Vec2>> seen;  // what the controller has observed, oldest first
  bool wasAlive = false;
  ke::Vec3 lastPos;
  const bool spaceTime = aids.motion != nullptr;
  std::vector<float> globalRoute;
  int endCol = 0;
  Tracker tracker;
  ke::ObjRef boss;
  ke::Vec2 frameAx{1, 0};  // the run direction the plan is made for
  std::vector<ke::Finger> prefixHeld;
  size_t prefixNext = 0;
  for (int64_t f = 0; f < maxFrames; ++f) {
    if (aids.record) recordMotion(e, *aids.record);
    if (aids.prefix && f < aids.killAt) {
      // The proof's own flight up to the checkpoint; the controller takes over at the kill.
      while (prefixNext < aids.prefix->touches.size() && aids.prefix->touches[prefixNext].frame <= f)
        prefixHeld = aids.prefix->touches[prefixNext++].fingers;
      last = prefixHeld;
      if (!run.step(prefixHeld)) break;
      continue;
    }
    if (aids.prefix && f == aids.killAt && !run.killCraft()) {
      at.result = run.result();
      at.result.error = "no live craft to kill at the checkpoint";
      return at;
    }
    ke::GameObject* craft = run.craft();
    auto* ps = craft ? craft->get<PlayerScript>() : nullptr;
    auto* body = craft ? craft->get<ke::Rigidbody2D>() : nullptr;
    bool playing = ps && ps->enabled() && craft->activeInHierarchy() && e.time().timeScale > 0 && body;
    if (trace) {
      bool alive = craft && craft->activeInHierarchy();
      if (alive) lastPos = craft->position();
      if (wasAlive && !alive) std::printf("  died at frame %lld near (%.2f, %.2f)\n", static_cast<long long>(f), lastPos.x, lastPos.y);
      if (alive && f % 30 == 0 && body)
        std::printf("  frame %lld at (%.2f, %.2f) v (%.2f, %.2f) route %.2f\n", static_cast<long long>(f), lastPos.x,
                    lastPos.y, body->velocity().x, body->velocity().y,
                    planned ? route[size_t(std::clamp(int((lastPos.x - grid.x0) / grid.cell), 0, grid.w - 1))] : 0.0f);
      wasAlive = alive;
    }
    // A wind zone that turned the run: plan the new stretch in its own frame.
    if (playing && planned && ps->moveVect.length() > 1e-3f) {
      ke::Vec2 d = ps->moveVect * (1.0f / ps->moveVect.length());
      if (std::fabs(d.x - grid.ax.x) + std::fabs(d.y - grid.ax.y) > 0.05f) {
        frameAx = d;
        planned = false;
        tracker = Tracker{};
      }
    }
    if (playing && !planned) {
      // A flight planned in space and time, or through items on an unturned run, plans in the level's own frame; the
      // re-planning flight (--dynamic) and a run a wind zone turned plan in the run's frame.
      const bool levelFrame = spaceTime || (s.replan <= 0 && frameAx.x > 0.999f && !itemsAhead(e).empty());
      if (levelFrame) {
        ke::GameObject* endZone = e.world().findWithTag("End");
        float endX = endZone ? endZone->position().x : craft->position().x + 300;
        // The grid spans the spawn and the end zone with room above and below for the tunnel between them.
        float yEnd = endZone ? endZone->position().y : craft->position().y;
        float yLo = std::min(craft->position().y, yEnd) - 14, yHi = std::max(craft->position().y, yEnd) + 14;
        std::vector<ke::Vec2> items = itemsAhead(e);
        grid = buildGrid(e, craft->position().x - 2, endX + 2, yLo, yHi, s.margin, spaceTime);
        if (spaceTime || !items.empty()) {
          endCol = std::clamp(int((endX - grid.x0) / grid.cell), 0, grid.w - 1);
          route.assign(size_t(grid.w), craft->position().y);
          if (!planThrough(grid, {}, 0, craft->position().x, craft->position().y, endCol, items, s.wallWeight, {}, route))
            route.clear();
          for (int i = endCol + 1; i < grid.w && !route.empty(); ++i) route[size_t(i)] = route[size_t(endCol)];
          globalRoute = route;
        } else {
          route = planRoute(grid, craft->position().x, craft->position().y, endX, s.wallWeight);
        }
      } else {
        Grid frame;
        frame.ax = frameAx;
        const ke::Vec3 cf = frame.toFrame(craft->position());
        ke::Vec3 goal{cf.x + 300, cf.y, 0};
        goalAhead(e, frame, cf, goal);
        float endX = goal.x;
        // The grid spans the craft and the goal with room on either side for the tunnel between them.
        float yEnd = goal.y;
        float yLo = std::min(cf.y, yEnd) - 14, yHi = std::max(cf.y, yEnd) + 14;
        grid = buildGrid(e, cf.x - 2, endX + 2, yLo, yHi, s.margin, false, frameAx);
        if (s.replan > 0) {
          blockRoomyHazards(e, grid, s.margin);
          gateThroughItems(e, grid);
        }
        route = planRoute(grid, cf.x, cf.y, endX, s.wallWeight);
      }
      planned = true;
      if (routeOut) *routeOut = route;
      if (gridOut) *gridOut = grid;
      if (std::getenv("PROOFBOT_MAP")) {
        for (int j = grid.h - 1; j >= 0; j -= 2) {
          std::string row;
          for (int i = 0; i < grid.w; i += 2) row += grid.blocked[size_t(j) * grid.w + i] ? '#' : '.';
          std::printf("%s\n", row.c_str());
        }
        const ke::Vec3 cf = grid.toFrame(craft->position());
        std::printf("craft at %.2f %.2f, grid x0 %.2f y0 %.2f\n", cf.x, cf.y, grid.x0, grid.y0);
      }
      if (route.empty()) {
        at.result.error = "no route through the level";
        return at;
      }
    }
    if (playing && planned && s.replan > 0 && f % s.replan == 0)
      replanAhead(e, grid, route, tracker, f, grid.toFrame(craft->position()), grid.toFrame(body->velocity()).x, s);
    held.clear();
    if (playing && (f % 15 == 0 || (boss.get() && !boss->activeInHierarchy()))) boss = findBoss(e);
    ke::GameObject* fight = boss.get();
    if (fight && fight->pendingDestroy()) fight = nullptr;
    float gapY = 0, attackT = 0, attackL = 0;
    const bool dodging = fight && attackGap(*fight, gapY, attackT, attackL);
    // In a fight the route is the attack's gap; between attacks, the route as planned.
    auto routeY = [&](float x) { return dodging ? gapY : routeAt(route, grid, x); };
    if (trace && fight && f % 10 == 0) {
      const auto* bs = fight->get<BossScript>();
      std::string att;
      if (const ke::GameObject* at = fight->findChild("Attacks"))
        for (const ke::GameObject* a : at->children())
          if (const auto* an = a->get<ke::Animator>(); an && an->isInState("run")) att += a->name + " ";
      std::printf("  frame %lld boss health %d %s gap %s %.2f\n", static_cast<long long>(f), bs ? bs->health : -1,
                  att.c_str(), dodging ? "at" : "none", gapY);
    }
    if (playing) {
      tapPhase = 0;
      if (!touching) {
        finger = {W * 0.3f, H * 0.5f};  // a new touch: this frame only sets the reference
        touching = true;
      } else {
        if (spaceTime && f % aids.st.replanEvery == 0) replanAhead(e, craft, grid, *aids.motion, aids.st, s, globalRoute, endCol, route);
        seen.push_back({grid.toFrame(craft->position()), grid.toFrame(body->velocity())});
        size_t back = std::min(seen.size() - 1, size_t(s.lateFrames));
        ke::Vec3 p = seen[seen.size() - 1 - back].first;
        ke::Vec2 v = seen[seen.size() - 1 - back].second;
        float ahead = std::max(v.x, 0.0f) * s.lead;
        float slope = routeY(p.x + ahead + 0.4f) - routeY(p.x + ahead - 0.4f);
        float vyWant = (routeY(p.x + ahead) - p.y) / s.correct + slope / 0.8f * std::max(v.x, 0.0f);
        // Held still (a zone of no direction) the craft steers at its full gain.
        const bool still = ps->moveVect.x == 0 && ps->moveVect.y == 0;
        float gain = still ? ps->yDispSpeed : ps->yDispSpeed * std::max(ps->moveVect.length(), 1e-3f);
        float want = (vyWant - v.y) / (s.tau * std::max(gain, 0.1f));
        want = std::clamp(want, -4.0f, 4.0f);
        // The finger's drag up steers along the world's y while the run is along x, along its x otherwise.
        const ke::Vec2 steerAxis = ps->moveVect.y == 0 ? ke::Vec2{0, 1} : ke::Vec2{1, 0};
        const float sign = steerAxis.dot(grid.across()) < 0 ? -1.0f : 1.0f;
        float dy = std::fabs(want) < 0.09f ? 0.0f : std::clamp(dragFor(want * sign), -s.maxDrag, s.maxDrag);
        float ny = finger.y + dy;
        if (ny < 40 || ny > H - 40) {
          touching = false;  // lift and put the finger back down next frame
        } else {
          finger.y = ny;
        }
      }
      if (touching) held.push_back({0, finger});
      // A boss on screen: a second finger held on it fires at it (the steering finger stays in the left third). Not
      // while its rings turn: the health it has when the cycle draws the next attack must not hang on a shot landing
      // a frame earlier or later, or a replay with the physics step's phase shifted would meet another attack.
      // So it fires by taps at a fixed beat within each attack, well clear of its ends: the same number of shots
      // land whatever the phase.
      const int beat = int(std::lround((attackT - 0.3f) * 60.0f));
      const bool tap = dodging && attackT >= 0.3f && attackT <= attackL - 0.8f && beat % 30 < 3 && !galleryTouring(e);
      if (touching && tap && ps->shoot)
        if (ke::Camera* cam = ke::Camera::main(e)) {
          ke::Vec3 px = cam->worldToScreenPoint(fight->position());
          if (px.x > ps->shootZone.x * W + 8 && px.x < W - 8 && px.y > ps->shootZone.y * H + 8 && px.y < H - 8)
            held.push_back({2, {std::round(px.x), std::round(px.y)}});
        }
      // Outside a boss fight, the gun: a one-frame tap of a second finger at a target in reach (the steering finger stays in the left third,
      // where it alone steers).
      ke::Vec2 aim;
      const bool gunFree = s.shotBudget < 0 || shotsFired < s.shotBudget;
      const bool spare = s.shotBudget >= 0 && shotsFired + shotsNeeded(e) < s.shotBudget;
      if (!fight && gunFree && ps->shoot && ps->canshoot && f >= nextShot &&
          shotTarget(e, *ps, craft->position(), 5.0f, 11.0f, aim, spare)) {
        held.push_back({2, aim});
        ++shotsFired;
        nextShot = f + 45;  // one shot per target: the next frames see it hit
      }
      // The brake corner (from level 3 on): a second finger held while the route ahead turns more steeply than the
      // craft can follow at its speed.
      if (s.vyLimit > 0 && ps->lvnum >= 3) {
        ke::Vec3 p = grid.toFrame(craft->position());
        float vx = grid.toFrame(body->velocity()).x, need = 0;
        for (float d = 0; d <= std::max(vx, 0.0f) * s.brakeLook; d += 0.25f)
          need = std::max(need, std::fabs(routeAt(route, grid, p.x + d + 0.4f) - routeAt(route, grid, p.x + d - 0.4f)) / 0.8f);
        if (vx * need > s.vyLimit) held.push_back({1, brakeSpot});
      }
    } else {
      // Panels and dialogue lines wait for a lifted finger, then a single tap.
      touching = false;
      seen.clear();  // a new life (or the end of a pause) starts with fresh eyes
      ++tapPhase;
      if (tapPhase % 14 >= 10) held.push_back({0, {W * 0.5f, H * 0.55f}});
    }
    bool changed = held.size() != last.size();
    for (size_t k = 0; !changed && k < held.size(); ++k)
      changed = held[k].id != last[k].id || !(held[k].position == last[k].position);
    if (changed) at.touches.push_back({f, held});
    last = held;
    if (!run.step(held)) break;
  }
  at.result = run.result();
  if (std::getenv("PROOFBOT_TRACE"))
    if (ke::GameObject* craft = run.craft())
      if (auto* ps = craft->get<PlayerScript>())
        std::printf("  collisions %d, brake %.2f s, items left %zu\n", int(ps->collisionCount), double(ps->brakeCount),
                    itemsAhead(e).size());
  return at;
}

// A recorded flight replayed with the level started `shift` frames late, printing where the craft dies and what the
// boss was doing then.
void traceReplay(const std::filesystem::path& assets, const Proof& p, int shift) {
  LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, false, shift);
  if (!run.ok()) return;
  std::vector<ke::Finger> held;
  size_t next = 0;
  bool was = false;
  ke::Vec3 last;
  std::string doing;
  for (int64_t f = 0; f < p.frames; ++f) {
    while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
    if (!run.step(held)) break;
    ke::GameObject* c = run.craft();
    bool alive = c && c->activeInHierarchy();
    if (alive) last = c->position();
    if (ke::GameObject* b = findBoss(run.engine())) {
      doing = "health " + std::to_string(b->get<BossScript>()->health);
      if (const ke::GameObject* at = b->findChild("Attacks"))
        for (const ke::GameObject* a : at->children())
          if (const auto* an = a->get<ke::Animator>(); an && an->isInState("run")) doing += " " + a->name;
    }
    if (alive && f % 60 == 0 && std::getenv("PROOFBOT_TRACE")[0] == '2')
      std::printf("  shifted %d: frame %lld y %.3f touch %.1f %s\n", shift, static_cast<long long>(f), last.y,
                  held.empty() ? -1.0f : held[0].position.y, doing.c_str());
    if (was && !alive)
      std::printf("  shifted %d: died at frame %lld near (%.2f, %.2f), boss %s\n", shift, static_cast<long long>(f),
                  last.x, last.y, doing.c_str());
    was = alive;
  }
}

// Replays a level's recorded proof with drawing on and writes a picture every `every` frames, then a few of the end
// screen: a way to look at a level in play along the exact recorded flight.
int shoot(const std::filesystem::path& assets, const std::string& level, const std::filesystem::path& dir, int every) {
  Proof p;
  try {
    p = loadProof(proofPath(assets, level));
  } catch (const ke::LoadError& e) {
    std::printf("level %s: %s\n", level.c_str(), e.what());
    return 1;
  }
  LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, true);
  if (!run.ok()) {
    std::printf("level %s: %s\n", level.c_str(), run.error().c_str());
    return 1;
  }
  std::filesystem::create_directories(dir);
  auto picture = [&](const std::string& tag) {
    std::string why;
    std::filesystem::path file = dir / (level + "_" + tag + ".png");
    if (!writeScreenshot(run.engine(), file, why)) std::printf("no picture: %s\n", why.c_str());
    else std::printf("%s\n", file.string().c_str());
  };
  std::vector<ke::Finger> held;
  size_t next = 0;
  for (int64_t f = 0; f < p.frames; ++f) {
    while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
    if (!run.step(held)) break;
    if (f > 0 && f % every == 0) {
      char tag[24];
      std::snprintf(tag, sizeof tag, "%05lld", static_cast<long long>(f));
      picture(tag);
    }
  }
  for (int k = 1; k <= 4; ++k) {
    run.idle(45);
    picture("end" + std::to_string(k));
  }
  return run.finished() ? 0 : 1;
}

// Replays a level's proof drawing every frame (the software renderer at the headless screen's 1280x720) and prints
// the frame times' percentiles, and the speed of the same replay without drawing against real time.
int frameTimes(const std::filesystem::path& assets, const std::string& level) {
  Proof p;
  try {
    p = loadProof(proofPath(assets, level));
  } catch (const ke::LoadError& e) {
    std::printf("level %s: %s\n", level.c_str(), e.what());
    return 1;
  }
  using clock = std::chrono::steady_clock;
  auto flight = [&](bool render, std::vector<double>* times) {
    LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, render);
    std::vector<ke::Finger> held;
    size_t next = 0;
    auto t0 = clock::now();
    for (int64_t f = 0; f < p.frames && run.ok(); ++f) {
      while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
      auto a = clock::now();
      if (!run.step(held)) break;
      if (times) times->push_back(std::chrono::duration<double, std::milli>(clock::now() - a).count());
    }
    return std::chrono::duration<double>(clock::now() - t0).count();
  };
  std::vector<double> times;
  flight(true, &times);
  double headless = flight(false, nullptr);
  if (times.empty()) return 1;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]; };
  std::printf("level %s: %zu frames drawn at %dx%d: p50 %.2f ms, p99 %.2f ms, max %.2f ms; headless %.0fx real time\n",
              level.c_str(), sorted.size(), 1280, 720, pct(0.5), pct(0.99), sorted.back(),
              double(p.frames) / double(p.fps) / std::max(headless, 1e-6));
  return 0;
}

// --respawns: flights from each checkpoint's respawn, added to a level's proof without touching its main flight.
// The proof is replayed to just after it passes a checkpoint, the craft is killed there, and a search of controller
// settings (as for a proof) flies from the respawn to the end zone; a flight is kept when it finishes with no other
// death at every shift of the fixed step's phase. Objectives and time limits do not count here: a respawn starts the
// timer and the items over, and what is shown is that no death is unavoidable after it.
// Later attempts plan around the recorded motion with other slack, margins and reach.
void varyPlanning(FlightAids& aids, ke::Random& stRng) {
  aids.st.slackSteps = int(stRng.range(3.0f, 11.0f));
  aids.st.dynMargin = stRng.range(0.3f, 0.75f);
  aids.st.horizon = stRng.range(16.0f, 40.0f);
  aids.st.replanEvery = int(stRng.range(2.0f, 7.0f));
}

// Widens the search around the default pilot settings (the draws in this order keep searches repeatable).
void widenSearch(Settings& s, ke::Random& rng, int replan) {
  s.correct = rng.range(0.12f, 0.6f);
  s.lead = rng.range(0.0f, 0.4f);
  s.tau = rng.range(0.05f, 0.3f);
  s.wallWeight = rng.range(0.1f, 3.0f);
  s.margin = rng.range(0.2f, 0.7f);
  s.vyLimit = rng.range(0.0f, 1.0f) < 0.5f ? 0.0f : rng.range(3.0f, 9.0f);
  s.brakeLook = rng.range(0.2f, 1.0f);
  if (replan > 0) s.predictSlack = rng.range(0.1f, 0.45f);
}

int makeRespawns(const std::filesystem::path& assets, const std::string& level, int attempts, int replan,
                 uint64_t searchSeed) {
  Proof p;
  try {
    p = loadProof(proofPath(assets, level));
  } catch (const ke::LoadError& e) {
    std::printf("level %s: %s\n", level.c_str(), e.what());
    return 1;
  }
  if (fileHash(assets / "scenes" / (level + ".json")) != p.levelHash) {
    std::printf("level %s: the level file changed since its proof was made: make the proof first\n", level.c_str());
    return 1;
  }
  // Where the main flight passes each checkpoint: the first frame the respawns go there.
  std::vector<ke::Vec3> checkpoints;
  std::map<int, int64_t> passed;
  {
    LevelRun run(assets, p.level, p.seed, p.fps, p.prefs);
    if (!run.ok()) {
      std::printf("level %s: %s\n", level.c_str(), run.error().c_str());
      return 1;
    }
    checkpoints = checkpointsOf(run.engine());
    std::vector<ke::Finger> held;
    size_t next = 0;
    for (int64_t f = 0; f < p.frames; ++f) {
      while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
      if (!run.step(held)) break;
      const int k = currentCheckpoint(run.engine());
      if (k >= 0 && !passed.count(k)) passed[k] = f + 1;
    }
  }
  if (checkpoints.empty()) {
    std::printf("level %s: no checkpoints\n", level.c_str());
    return 0;
  }
  int failed = 0;
  for (int k = 0; k < int(checkpoints.size()); ++k) {
    if (!passed.count(k)) {
      std::printf("level %s checkpoint %d: the proof never passes it\n", level.c_str(), k + 1);
      ++failed;
      continue;
    }
    // A flight the proof already holds for this checkpoint is kept while it still holds at every shift.
    if (auto had = std::find_if(p.respawns.begin(), p.respawns.end(), [&](const RespawnSegment& r) { return r.checkpoint == k; });
        had != p.respawns.end()) {
      bool holds = true;
      for (int shift : kProofShifts) {
        RunResult r = replayRespawn(assets, p, *had, shift);
        holds = holds && r.finished && r.deaths == 1;
      }
      if (holds) {
        std::printf("level %s checkpoint %d: its flight from the respawn still holds\n", level.c_str(), k + 1);
        had->madeFor = flightDigest(p);
        continue;
      }
    }
    // Soon after the pass, where a death sends the craft back to it. The death panel waits for a tap a fixed time
    // after the kill and the flight taps at a fixed beat, so a tap that lands on the panel's first frame in one
    // phase of the fixed step misses it in another: each attempt dies a few frames later than the one before.
    // Half a second past it: a replay at another phase passes it a few frames later.
    auto killFor = [&](int a) { return passed[k] + 30 + (a % 6) * 3; };
    int64_t killAt = killFor(0);
    ke::Random rng(0x7e5 + uint64_t(levelNumberOf(level)) * 31 + uint64_t(k) + searchSeed * 7919);
    ke::Random stRng(0x57 + uint64_t(levelNumberOf(level)) + uint64_t(k) * 131);
    Settings s;
    s.replan = replan;
    Motion motion;
    FlightAids aids;
    aids.record = &motion;
    aids.prefix = &p;
    aids.killAt = killAt;
    bool found = false;
    for (int a = 0; a < attempts && !found; ++a) {
      killAt = aids.killAt = killFor(a);
      if (a > 0 && replan <= 0 && (motion.moving || motion.shots)) {
        aids.motion = &motion;
        if (a > 1) {
          varyPlanning(aids, stRng);
        }
      }
      if (a > 0) {
        widenSearch(s, rng, replan);
      }
      Attempt at = fly(assets, level, s, killAt + 60 * 120, nullptr, nullptr, aids);
      std::printf("level %s checkpoint %d attempt %d: %s, %d deaths after the respawn, %.2f s%s%s\n", level.c_str(),
                  k + 1, a + 1, at.result.finished ? "finished" : "not finished", std::max(0, at.result.deaths - 1),
                  double(at.result.time), at.result.error.empty() ? "" : ": ", at.result.error.c_str());
      std::fflush(stdout);
      if (!at.result.finished || at.result.deaths != 1) continue;
      RespawnSegment seg;
      seg.checkpoint = k;
      seg.madeFor = flightDigest(p);
      seg.at = killAt;
      seg.frames = at.result.frames + 30;
      for (const TouchChange& t : at.touches)
        if (t.frame >= killAt) seg.touches.push_back(t);
      bool robust = true;
      for (int shift : kProofShifts) {
        RunResult r = replayRespawn(assets, p, seg, shift);
        if (!r.finished || r.deaths != 1) {
          std::printf("level %s checkpoint %d attempt %d: rejected, the replay started %d frame(s) later %s\n",
                      level.c_str(), k + 1, a + 1, shift, r.finished ? "dies again" : "does not finish");
          robust = false;
          break;
        }
      }
      if (!robust) continue;
      p.respawns.erase(std::remove_if(p.respawns.begin(), p.respawns.end(),
                                      [&](const RespawnSegment& old) { return old.checkpoint == k; }),
                       p.respawns.end());
      p.respawns.push_back(std::move(seg));
      found = true;
    }
    if (!found) {
      std::printf("level %s checkpoint %d: no flight from its respawn found\n", level.c_str(), k + 1);
      ++failed;
    }
  }
  std::sort(p.respawns.begin(), p.respawns.end(),
            [](const RespawnSegment& a, const RespawnSegment& b) { return a.checkpoint < b.checkpoint; });
  saveProof(proofPath(assets, level), p);
  std::printf("level %s: %zu of %zu checkpoints flown from their respawn, written to %s\n", level.c_str(),
              p.respawns.size(), checkpoints.size(), proofPath(assets, level).string().c_str());
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path assets = KESTREL_ASSETS;
  int attempts = 60;
  std::filesystem::path shotsDir;
  bool human = false;  // fairness probe: fly with a late view and a slow finger, record nothing
  int lateFrames = 0;
  float maxDrag = 60;
  int every = 300;
  int replan = 0;  // --dynamic: plan again every this many frames
  bool timing = false;  // --frame-times: measure the drawn frames of the recorded proofs
  bool respawns = false;  // --respawns: add flights from each checkpoint's respawn to the recorded proofs
  uint64_t searchSeed = 0;  // --search-seed: another sequence of controller settings (searches run side by side)
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) assets = argv[++i];
    else if (a == "--attempts" && i + 1 < argc) attempts = std::max(1, std::atoi(argv[++i]));
    else if (a == "--shots" && i + 1 < argc) shotsDir = argv[++i];
    else if (a == "--every" && i + 1 < argc) every = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dynamic") replan = 6;
    else if (a == "--replan" && i + 1 < argc) replan = std::max(1, std::atoi(argv[++i]));  // --dynamic, planning every N frames
    else if (a == "--frame-times") timing = true;
    else if (a == "--respawns") respawns = true;
    else if (a == "--search-seed" && i + 1 < argc) searchSeed = uint64_t(std::atoll(argv[++i]));
    else if (a == "--human" && i + 2 < argc) {
      human = true;
      lateFrames = std::max(0, std::atoi(argv[++i]));
      maxDrag = std::max(1.0f, float(std::atof(argv[++i])));
    }
    else if (a == "--help") {
      std::puts("usage: kestrel_proofbot [--assets DIR] [--attempts N] [--dynamic] LEVEL...\n"
                "       kestrel_proofbot [--assets DIR] [--attempts N] [--dynamic] --respawns LEVEL...   (flights from each\n"
                "         checkpoint's respawn, added to the recorded proofs; their main flights stay)\n"
                "       kestrel_proofbot [--assets DIR] --shots DIR [--every FRAMES] LEVEL...   (pictures of the proofs)\n"
                "       kestrel_proofbot [--assets DIR] [--attempts N] --human LATE_FRAMES MAX_DRAG_PX LEVEL...\n"
                "         (fairness probe: sees the craft LATE_FRAMES late, drags at most MAX_DRAG_PX a frame; writes nothing)");
      return 0;
    } else levels.push_back(a);
  }
  if (levels.empty()) {
    std::fputs("kestrel_proofbot: name at least one level\n", stderr);
    return 2;
  }
  if (respawns) {
    int bad = 0;
    for (const std::string& level : levels) bad += makeRespawns(assets, level, attempts, replan, searchSeed);
    return bad ? 1 : 0;
  }
  if (timing) {
    int bad = 0;
    for (const std::string& level : levels) bad += frameTimes(assets, level);
    return bad ? 1 : 0;
  }
  if (!shotsDir.empty()) {
    int bad = 0;
    for (const std::string& level : levels) bad += shoot(assets, level, shotsDir, every);
    return bad ? 1 : 0;
  }
  int failed = 0;
  for (const std::string& level : levels) {
    ke::Random rng(0x5eed + uint64_t(levelNumberOf(level)) + searchSeed * 7919);
    Settings s;
    s.lateFrames = lateFrames;
    s.maxDrag = maxDrag;
    s.replan = replan;
    Proof p;
    bool found = false;
    // A boss fight takes its time (the gallery plays every attack first).
    int64_t maxFrames = 60 * 120;
    {
      std::ifstream scene(assets / "scenes" / (level + ".json"));
      const std::string text((std::istreambuf_iterator<char>(scene)), std::istreambuf_iterator<char>());
      if (text.find("\"BossScript\"") != std::string::npos) maxFrames = 60 * 180;
    }
    // A timed objective is real: the proof keeps 10 % or more of the tightest limit to spare.
    float timeLimit = 0;
    try {
      LevelCatalogue cat = LevelCatalogue::load(assets / LevelCatalogue::kFile);
      if (const LevelEntry* le = cat.levelOfScene(level); le && le->objectives)
        for (const ObjectivePair& o : *le->objectives) {
          if (o.kind == 0 && o.value < 10000 && (timeLimit == 0 || float(o.value) < timeLimit)) timeLimit = float(o.value);
          if (o.kind == 4) s.shotBudget = std::max(0, o.value - 1);
        }
    } catch (const ke::LoadError& err) {
      std::printf("level %s: %s\n", level.c_str(), err.what());
    }
    Motion motion;  // every flight records where the moving hazards are; from the second on, flights plan around them
    FlightAids aids;
    aids.record = &motion;
    ke::Random stRng(0x57 + uint64_t(levelNumberOf(level)));
    for (int k = 0; k < attempts && !found; ++k) {
      if (k > 0 && replan <= 0 && (motion.moving || motion.shots)) {  // --dynamic plans as it flies instead
        aids.motion = &motion;
        if (k > 1) {
          varyPlanning(aids, stRng);
        }
      }
      if (k > 0) {  // widen the search around the defaults
        widenSearch(s, rng, replan);
      }
      // PROOFBOT_FROM=N goes on with the search at attempt N (the settings before it are drawn all the same).
      if (const char* from = std::getenv("PROOFBOT_FROM"); from && k + 1 < std::atoi(from)) continue;
      Attempt a = fly(assets, level, s, maxFrames, nullptr, nullptr, aids);
      std::printf("level %s attempt %d: %s, %d deaths, %.2f s, objectives %d/%d%s%s\n", level.c_str(), k + 1,
                  a.result.finished ? "finished" : "not finished", a.result.deaths, double(a.result.time),
                  a.result.objectivesMet, a.result.objectivesTotal, a.result.error.empty() ? "" : ": ",
                  a.result.error.c_str());
      if (std::getenv("PROOFBOT_TRACE"))
        std::printf("  settings: correct %.2f lead %.2f tau %.2f wall %.2f margin %.2f brake above vy %.1f within %.2f s\n",
                    double(s.correct), double(s.lead), double(s.tau), double(s.wallWeight), double(s.margin),
                    double(s.vyLimit), double(s.brakeLook));
      if (std::getenv("PROOFBOT_TRACE") && aids.motion)
        std::printf("  space-time: slack %d steps, margin %.2f, horizon %.1f, replan every %d frames\n",
                    aids.st.slackSteps, double(aids.st.dynMargin), double(aids.st.horizon), aids.st.replanEvery);
      std::fflush(stdout);
      if (!a.result.allMet() || a.result.deaths != 0) continue;
      if (timeLimit > 0 && a.result.time > timeLimit * 0.9f) {
        std::printf("level %s attempt %d: rejected, %.2f s leaves under 10 %% of the %g s limit to spare\n",
                    level.c_str(), k + 1, double(a.result.time), double(timeLimit));
        continue;
      }
      if (human) {
        found = true;
        continue;
      }
      Proof candidate;
      candidate.level = level;
      candidate.levelHash = fileHash(assets / "scenes" / (level + ".json"));
      candidate.prefs = defaultProofPrefs(level);
      candidate.frames = a.result.frames + 30;
      candidate.touches = a.touches;
      candidate.madeBy = "kestrel_proofbot";
      // Keep only a flight with margin: the recording must also finish with the fixed step's phase shifted, and it
      // must replay to the same end (determinism).
      bool robust = true;
      for (int shift : kProofShifts) {
        if (std::getenv("PROOFBOT_TRACE")) traceReplay(assets, candidate, shift);
        RunResult r = replayProof(assets, candidate, false, {}, shift);
        if (!r.allMet() || r.deaths != 0) {
          std::printf("level %s attempt %d: rejected, the replay started %d frame(s) later %s (%d deaths)\n",
                      level.c_str(), k + 1, shift, r.finished ? "misses an objective or dies" : "does not finish",
                      r.deaths);
          robust = false;
          break;
        }
      }
      if (robust) {
        p = std::move(candidate);
        found = true;
      }
    }
    if (human) {
      std::printf("level %s: %s by the slowed pilot\n", level.c_str(), found ? "flown" : "NOT flown");
      if (!found) ++failed;
      continue;
    }
    if (!found) {
      std::printf("level %s: no proof found\n", level.c_str());
      ++failed;
      continue;
    }
    RunResult r = replayProof(assets, p);
    if (timeLimit > 0 && r.time < timeLimit * 0.75f)
      std::printf("level %s: the proof keeps more than 25 %% of the %g s limit: the limit asks too little here\n",
                  level.c_str(), double(timeLimit));
    saveProof(proofPath(assets, level), p);
    std::printf("level %s: proof written to %s (%.2f s)\n", level.c_str(), proofPath(assets, level).string().c_str(),
                double(r.time));
  }
  return failed ? 1 : 0;
}
