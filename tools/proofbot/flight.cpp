// One flight: the steering controller over the headless game, from the level's start or a checkpoint's respawn.
#include "bot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/anim/animator.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "hazards/BossScript.hpp"
#include "hazards/bossGallery.hpp"
#include "player/PlayerScript.hpp"
#include "player/player_logic.hpp"
#include "player/windChangingdir.hpp"

namespace proofbot {

// --- a boss fight ----------------------------------------------------------------------------------------------------

// The active boss of the scene, if any.
ke::GameObject* findBoss(ke::Engine& e) {
  for (auto& o : e.world().objects())
    if (o->activeInHierarchy() && !o->pendingDestroy() && o->get<BossScript>()) return o.get();
  return nullptr;
}

namespace {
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
}  // namespace

// --- the steering controller -----------------------------------------------------------------------------------------

namespace {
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
}  // namespace

Attempt fly(const std::filesystem::path& assets, const std::string& level, const Settings& s, int64_t maxFrames,
            std::vector<float>* routeOut, Grid* gridOut, const FlightAids& aids) {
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

}  // namespace proofbot
