// Makes a proof replay for a level: plans a route through the level's free space (from its "Death" colliders), flies
// it with a steering controller over the headless game, searches controller settings until a run finishes with every
// objective met and no death, and records that run's touches. In a boss fight it flies to the gap each attack marks
// (the attack's child "Gap") and fires at the boss by taps with a second finger.
//   kestrel_proofbot [--assets DIR] [--attempts N] LEVEL...           make and record proofs
//   kestrel_proofbot --shots DIR [--every FRAMES] LEVEL...            pictures along the recorded proofs
//   kestrel_proofbot --human LATE_FRAMES MAX_DRAG_PX LEVEL...         fairness probe: a slowed pilot, records nothing
// Environment: PROOFBOT_TRACE=1 prints the flight (positions, deaths, settings), PROOFBOT_MAP=1 the planning grid,
// PROOFBOT_FROM=N starts the search at attempt N.
#include "build_paths.hpp"
#include <algorithm>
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
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "hazards/BossScript.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "player/PlayerScript.hpp"
#include "player/player_logic.hpp"

using namespace kestrel;

namespace {

// --- route planning on a grid of the level's free space ---------------------------------------------------------------

struct Grid {
  float x0 = 0, y0 = 0, cell = 0.25f;
  int w = 0, h = 0;
  std::vector<uint8_t> blocked;
  std::vector<float> clearance;  // distance to the nearest blocked cell, world units
  bool at(int i, int j) const { return i < 0 || j < 0 || i >= w || j >= h || blocked[size_t(j) * w + i]; }
  float cx(int i) const { return x0 + (i + 0.5f) * cell; }
  float cy(int j) const { return y0 + (j + 0.5f) * cell; }
};

// Hazards (what the craft itself calls deadly), and solid things, which cost collisions.
bool blocking(const ke::Collider2D& c) {
  const ke::GameObject& o = c.gameObject();
  return isDeadly(o) || (!c.isTrigger && o.tag != "Player" && o.tag != "PlayerBullet");
}

Grid buildGrid(ke::Engine& e, float xStart, float xEnd, float yMin, float yMax, float margin) {
  Grid g;
  g.x0 = xStart;
  g.y0 = yMin;
  g.w = int(std::ceil((xEnd - xStart) / g.cell));
  g.h = int(std::ceil((yMax - yMin) / g.cell));
  g.blocked.assign(size_t(g.w) * g.h, 0);
  auto* phys = e.module<ke::Physics2D>();
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i) {
      auto hits = phys->overlapBox({g.cx(i), g.cy(j)}, {g.cell + 2 * margin, g.cell + 2 * margin}, 0);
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

// --- a boss fight ----------------------------------------------------------------------------------------------------

// The active boss of the scene, if any.
ke::GameObject* findBoss(ke::Engine& e) {
  for (auto& o : e.world().objects())
    if (o->activeInHierarchy() && !o->pendingDestroy() && o->get<BossScript>()) return o.get();
  return nullptr;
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
};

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
  ke::ObjRef boss;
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
    if (playing && !planned) {
      ke::GameObject* endZone = e.world().findWithTag("End");
      float endX = endZone ? endZone->position().x : craft->position().x + 300;
      // The grid spans the spawn and the end zone with room above and below for the tunnel between them.
      float yEnd = endZone ? endZone->position().y : craft->position().y;
      float yLo = std::min(craft->position().y, yEnd) - 14, yHi = std::max(craft->position().y, yEnd) + 14;
      grid = buildGrid(e, craft->position().x - 2, endX + 2, yLo, yHi, s.margin);
      route = planRoute(grid, craft->position().x, craft->position().y, endX, s.wallWeight);
      planned = true;
      if (routeOut) *routeOut = route;
      if (gridOut) *gridOut = grid;
      if (std::getenv("PROOFBOT_MAP")) {
        for (int j = grid.h - 1; j >= 0; j -= 2) {
          std::string row;
          for (int i = 0; i < grid.w; i += 2) row += grid.blocked[size_t(j) * grid.w + i] ? '#' : '.';
          std::printf("%s\n", row.c_str());
        }
        std::printf("craft at %.2f %.2f, grid x0 %.2f y0 %.2f\n", craft->position().x, craft->position().y, grid.x0, grid.y0);
      }
      if (route.empty()) {
        at.result.error = "no route through the level";
        return at;
      }
    }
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
        seen.push_back({craft->position(), body->velocity()});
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
        float dy = std::fabs(want) < 0.09f ? 0.0f : std::clamp(dragFor(want), -s.maxDrag, s.maxDrag);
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
      const bool tap = dodging && attackT >= 0.3f && attackT <= attackL - 0.8f && beat % 30 < 3;
      if (touching && tap && ps->shoot)
        if (ke::Camera* cam = ke::Camera::main(e)) {
          ke::Vec3 px = cam->worldToScreenPoint(fight->position());
          if (px.x > ps->shootZone.x * W + 8 && px.x < W - 8 && px.y > ps->shootZone.y * H + 8 && px.y < H - 8)
            held.push_back({2, {std::round(px.x), std::round(px.y)}});
        }
      // The brake corner (from level 3 on): a second finger held while the route ahead turns more steeply than the
      // craft can follow at its speed.
      if (s.vyLimit > 0 && ps->lvnum >= 3) {
        ke::Vec3 p = craft->position();
        float vx = body->velocity().x, need = 0;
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

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path assets = KESTREL_ASSETS;
  int attempts = 60;
  std::filesystem::path shotsDir;
  bool human = false;  // fairness probe: fly with a late view and a slow finger, record nothing
  int lateFrames = 0;
  float maxDrag = 60;
  int every = 300;
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) assets = argv[++i];
    else if (a == "--attempts" && i + 1 < argc) attempts = std::max(1, std::atoi(argv[++i]));
    else if (a == "--shots" && i + 1 < argc) shotsDir = argv[++i];
    else if (a == "--every" && i + 1 < argc) every = std::max(1, std::atoi(argv[++i]));
    else if (a == "--human" && i + 2 < argc) {
      human = true;
      lateFrames = std::max(0, std::atoi(argv[++i]));
      maxDrag = std::max(1.0f, float(std::atof(argv[++i])));
    }
    else if (a == "--help") {
      std::puts("usage: kestrel_proofbot [--assets DIR] [--attempts N] LEVEL...\n"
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
  if (!shotsDir.empty()) {
    int bad = 0;
    for (const std::string& level : levels) bad += shoot(assets, level, shotsDir, every);
    return bad ? 1 : 0;
  }
  int failed = 0;
  for (const std::string& level : levels) {
    ke::Random rng(0x5eed + uint64_t(levelNumberOf(level)));
    Settings s;
    s.lateFrames = lateFrames;
    s.maxDrag = maxDrag;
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
      }
      // PROOFBOT_FROM=N goes on with the search at attempt N (the settings before it are drawn all the same).
      if (const char* from = std::getenv("PROOFBOT_FROM"); from && k + 1 < std::atoi(from)) continue;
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
    saveProof(proofPath(assets, level), p);
    std::printf("level %s: proof written to %s (%.2f s)\n", level.c_str(), proofPath(assets, level).string().c_str(),
                double(r.time));
  }
  return failed ? 1 : 0;
}
