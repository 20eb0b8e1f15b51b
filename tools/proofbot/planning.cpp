// Route planning on a grid of the level's free space, and the way ahead planned again as the craft flies.
#include "bot.hpp"

#include <algorithm>
#include <cmath>
#include <queue>

#include "core/Deadly.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/camera.hpp"
#include "hazards/blobScript.hpp"
#include "hazards/breakingWall.hpp"
#include "hazards/interrupteur.hpp"
#include "hazards/laserScript.hpp"
#include "hazards/mineScript.hpp"
#include "hazards/tourelleScript.hpp"
#include "hazards/triggerActivateShoot.hpp"
#include "player/PlayerScript.hpp"

namespace proofbot {

// Hazards (what the craft itself calls deadly), and solid things, which cost collisions.
bool blocking(const ke::Collider2D& c) {
  const ke::GameObject& o = c.gameObject();
  return isDeadly(o) || (!c.isTrigger && o.tag != "Player" && o.tag != "PlayerBullet");
}

// --- the gun: what the craft's own shots clear ------------------------------------------------------------------------

namespace {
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
}  // namespace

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
                bool turrets) {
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
Grid buildGrid(ke::Engine& e, float xStart, float xEnd, float yMin, float yMax, float margin, bool skipMoving,
               ke::Vec2 ax) {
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

namespace {
float colliderReach(const ke::Collider2D& c) {
  const ke::GameObject& o = c.gameObject();
  float s = std::max(std::fabs(o.lossyScale().x), std::fabs(o.lossyScale().y));
  if (auto* cc = dynamic_cast<const ke::CircleCollider2D*>(&c)) return cc->radius * s + c.offset.length() * s;
  if (auto* bc = dynamic_cast<const ke::BoxCollider2D*>(&c)) return 0.5f * bc->size.length() * s + c.offset.length() * s;
  return 0.5f * s;
}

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
}  // namespace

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

}  // namespace proofbot
