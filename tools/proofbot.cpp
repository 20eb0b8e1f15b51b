// Makes a proof replay for a level: plans a route through the level's free space (from its "Death" colliders), flies
// it with a steering controller over the headless game, searches controller settings until a run finishes with every
// objective met and no death, and records that run's touches.
//   kestrel_proofbot [--assets DIR] [--attempts N] LEVEL...           make and record proofs
//   kestrel_proofbot --shots DIR [--every FRAMES] LEVEL...            pictures along the recorded proofs
//   kestrel_proofbot --human LATE_FRAMES MAX_DRAG_PX LEVEL...         fairness probe: a slowed pilot, records nothing
//   kestrel_proofbot --frame-times LEVEL...   drawn frame times (1280x720) and headless speed of the recorded proofs
//   kestrel_proofbot --dynamic LEVEL...   plans again as it flies, around moving hazards, mines and blobs, through items
// Environment: PROOFBOT_TRACE=1 prints the flight (positions, deaths, settings), PROOFBOT_MAP=1 the planning grid.
#include "build_paths.hpp"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "app/level_check.hpp"
#include "core/Deadly.hpp"
#include "core/level_catalogue.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/blobScript.hpp"
#include "hazards/laserScript.hpp"
#include "hazards/mineScript.hpp"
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

Grid buildGrid(ke::Engine& e, float xStart, float xEnd, float yMin, float yMax, float margin,
               ke::Vec2 ax = {1, 0}) {
  Grid g;
  g.ax = ax;
  g.x0 = xStart;
  g.y0 = yMin;
  g.w = int(std::ceil((xEnd - xStart) / g.cell));
  g.h = int(std::ceil((yMax - yMin) / g.cell));
  g.blocked.assign(size_t(g.w) * g.h, 0);
  auto* phys = e.module<ke::Physics2D>();
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i) {
      auto hits = phys->overlapBox(g.toWorld(g.cx(i), g.cy(j)), {g.cell + 2 * margin, g.cell + 2 * margin}, 0);
      for (ke::Collider2D* c : hits)
        if (blocking(*c)) {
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
                     yHi, s.margin, global.ax);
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
            std::vector<float>* routeOut, Grid* gridOut) {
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
  // Deep in the bottom-right corner, inside the brake zone whatever its exact size in the craft template.
  const ke::Vec2 brakeSpot{W * 0.96f, H * 0.06f};
  const bool trace = std::getenv("PROOFBOT_TRACE") != nullptr;
  std::vector<std::pair<ke::Vec3, ke::Vec2>> seen;  // what the controller has observed, oldest first
  bool wasAlive = false;
  ke::Vec3 lastPos;
  Tracker tracker;
  ke::Vec2 frameAx{1, 0};  // the run direction the plan is made for
  for (int64_t f = 0; f < maxFrames; ++f) {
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
      Grid frame;
      frame.ax = frameAx;
      const ke::Vec3 cf = frame.toFrame(craft->position());
      ke::Vec3 goal{cf.x + 300, cf.y, 0};
      goalAhead(e, frame, cf, goal);
      float endX = goal.x;
      // The grid spans the craft and the goal with room on either side for the tunnel between them.
      float yEnd = goal.y;
      float yLo = std::min(cf.y, yEnd) - 14, yHi = std::max(cf.y, yEnd) + 14;
      grid = buildGrid(e, cf.x - 2, endX + 2, yLo, yHi, s.margin, frameAx);
      if (s.replan > 0) {
        blockRoomyHazards(e, grid, s.margin);
        gateThroughItems(e, grid);
      }
      route = planRoute(grid, cf.x, cf.y, endX, s.wallWeight);
      planned = true;
      if (routeOut) *routeOut = route;
      if (gridOut) *gridOut = grid;
      if (std::getenv("PROOFBOT_MAP")) {
        for (int j = grid.h - 1; j >= 0; j -= 2) {
          std::string row;
          for (int i = 0; i < grid.w; i += 2) row += grid.blocked[size_t(j) * grid.w + i] ? '#' : '.';
          std::printf("%s\n", row.c_str());
        }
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
    if (playing) {
      tapPhase = 0;
      if (!touching) {
        finger = {W * 0.3f, H * 0.5f};  // a new touch: this frame only sets the reference
        touching = true;
      } else {
        seen.push_back({grid.toFrame(craft->position()), grid.toFrame(body->velocity())});
        size_t back = std::min(seen.size() - 1, size_t(s.lateFrames));
        ke::Vec3 p = seen[seen.size() - 1 - back].first;
        ke::Vec2 v = seen[seen.size() - 1 - back].second;
        float ahead = std::max(v.x, 0.0f) * s.lead;
        float slope = routeAt(route, grid, p.x + ahead + 0.4f) - routeAt(route, grid, p.x + ahead - 0.4f);
        float vyWant = (routeAt(route, grid, p.x + ahead) - p.y) / s.correct + slope / 0.8f * std::max(v.x, 0.0f);
        float gain = ps->yDispSpeed * std::max(ps->moveVect.length(), 1e-3f);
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
  return at;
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
    else if (a == "--search-seed" && i + 1 < argc) searchSeed = uint64_t(std::atoll(argv[++i]));
    else if (a == "--human" && i + 2 < argc) {
      human = true;
      lateFrames = std::max(0, std::atoi(argv[++i]));
      maxDrag = std::max(1.0f, float(std::atof(argv[++i])));
    }
    else if (a == "--help") {
      std::puts("usage: kestrel_proofbot [--assets DIR] [--attempts N] [--dynamic] LEVEL...\n"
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
    const int64_t maxFrames = 60 * 120;
    for (int k = 0; k < attempts && !found; ++k) {
      if (k > 0) {  // widen the search around the defaults
        s.correct = rng.range(0.12f, 0.6f);
        s.lead = rng.range(0.0f, 0.4f);
        s.tau = rng.range(0.05f, 0.3f);
        s.wallWeight = rng.range(0.1f, 3.0f);
        s.margin = rng.range(0.2f, 0.7f);
        s.vyLimit = rng.range(0.0f, 1.0f) < 0.5f ? 0.0f : rng.range(3.0f, 9.0f);
        s.brakeLook = rng.range(0.2f, 1.0f);
        if (replan > 0) s.predictSlack = rng.range(0.1f, 0.45f);
      }
      Attempt a = fly(assets, level, s, maxFrames, nullptr, nullptr);
      std::printf("level %s attempt %d: %s, %d deaths, %.2f s, objectives %d/%d%s%s\n", level.c_str(), k + 1,
                  a.result.finished ? "finished" : "not finished", a.result.deaths, double(a.result.time),
                  a.result.objectivesMet, a.result.objectivesTotal, a.result.error.empty() ? "" : ": ",
                  a.result.error.c_str());
      if (std::getenv("PROOFBOT_TRACE"))
        std::printf("  settings: correct %.2f lead %.2f tau %.2f wall %.2f margin %.2f brake above vy %.1f within %.2f s\n",
                    double(s.correct), double(s.lead), double(s.tau), double(s.wallWeight), double(s.margin),
                    double(s.vyLimit), double(s.brakeLook));
      std::fflush(stdout);
      if (!a.result.allMet() || a.result.deaths != 0) continue;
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
        RunResult r = replayProof(assets, candidate, false, {}, shift);
        if (!r.allMet() || r.deaths != 0) {
          std::printf("level %s attempt %d: rejected, the replay started %d frame(s) later %s\n", level.c_str(), k + 1,
                      shift, r.finished ? "misses an objective or dies" : "does not finish");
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
    saveProof(proofPath(assets, level), p);
    std::printf("level %s: proof written to %s (%.2f s)\n", level.c_str(), proofPath(assets, level).string().c_str(),
                double(r.time));
  }
  return failed ? 1 : 0;
}
