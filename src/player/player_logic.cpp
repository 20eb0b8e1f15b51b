/*
 * Turns touches and craft state into plain results: which finger steers, what velocity and force
 * the body gets, how a deadly contact ends and how hard a shot is pushed. The functions keep no
 * state of their own; physicsStep alone writes to its caller's state, through StepState. Results
 * such as BodyCommand and TouchDecision carry flags telling the caller which values to apply.
 */
#include "player/player_logic.hpp"

#include <cmath>
#include <string_view>

namespace kestrel::craft {

// The root term takes the sign of x but the second term doesn't, which gives the upward bias:
// func(4) is about 12.09, func(-4) about -11.94. The 1.01 keeps the logarithm above zero at x = 0,
// so the division holds; func(0) is about 0.6.
float func(float x) {
  const float ax = std::fabs(x);
  const float a = ax + 0.01f;
  const float s = x >= 0 ? 1.0f : -1.0f;
  return s * 6.0f * std::sqrt(a) + (a * a * a) / ((a * a + 500.0f) * std::log(ax + 1.01f));
}

namespace {
// The run axis is x while the run direction has no vertical part, y otherwise.
struct Axes {
  bool runIsX;
  float run(ke::Vec2 v) const { return runIsX ? v.x : v.y; }
  float cross(ke::Vec2 v) const { return runIsX ? v.y : v.x; }
  void setCross(ke::Vec2& v, float c) const { (runIsX ? v.y : v.x) = c; }
};
}  // namespace

// The velocity steps run in order and a later one overwrites an earlier one, so the brake has the
// last word. v is a copy taken at the start; changes to s.currentVelocity don't reach it.
BodyCommand physicsStep(const StepParams& p, StepState& s, ke::Vec2 bodyVelocity) {
  BodyCommand out;
  out.velocity = bodyVelocity;
  const ke::Vec2 v = s.currentVelocity;
  const ke::Vec2 m = p.moveVect;
  const float mlen = m.length();
  const bool still = m.x == 0 && m.y == 0;
  const float e = p.currentTouchPos - p.currentPos;

  // Move.
  if (v.dot(m) < 0) {
    // Steps spent moving against moveVect add up and need not be consecutive, as only the 30th
    // clears the count, stopping the body.
    if (++s.timeWaiting >= 30) {
      s.timeWaiting = 0;
      out.velocity = {0, 0};
      out.setVelocity = true;
    }
  }
  const Axes ax{m.y == 0};
  const float g = still ? p.yDispSpeed : p.yDispSpeed * mlen;
  float S = g * e;
  if (still) {
    out.velocity.x = 0;
    out.setVelocity = true;
  }
  // With a positive g this means the craft is within 0.4 units of the target, so a cross speed
  // above 0.6 is cut by a third to limit overshoot.
  if (std::fabs(S) < 0.4f * g && std::fabs(ax.cross(v)) > 0.6f) {
    out.velocity = v;
    ax.setCross(out.velocity, ax.cross(v) / 1.5f);
    out.setVelocity = true;
  }
  // Above the speed limit the drive force drops to zero and the craft coasts; it isn't slowed
  // here.
  const float D = std::fabs(ax.run(v)) > mlen * p.maxVelocityX ? 0.0f : p.xRunSpeed + p.speedModifierX;
  // Too fast across: no more pull to the target this step, and the stored velocity loses about 1
  // %, which the braking below then reads.
  if (std::fabs(ax.cross(v)) > 16.0f) {
    S = 0;
    ax.setCross(s.currentVelocity, ax.cross(s.currentVelocity) / 1.01f);
  }
  if (p.brake) S *= 1.2f;
  const float runForce = still ? 0.0f : D * ax.run(m);
  out.force = ax.runIsX ? ke::Vec2{runForce, S} : ke::Vec2{S, runForce};

  // Braking: from level 3 on the brake also slows the craft and is counted.
  if (p.lvnum >= 3 && p.brake) {
    s.brakeCount += p.dt;
    out.velocity = s.currentVelocity / 1.15f;
    out.setVelocity = true;
  }

  // Gravity, eased while the player steers well above the craft.
  out.force += e > 1 ? p.gravityForce / 10.0f : p.gravityForce;
  return out;
}

// The substitutes for x shape the angle. With no run direction x is 5, so a vertical speed of 5
// gives 45 degrees; with no horizontal speed x is 0.01, so the craft points almost straight up or
// down.
float facingDegrees(ke::Vec2 moveVect, ke::Vec2 currentVelocity) {
  float x;
  if (moveVect.x == 0 && moveVect.y == 0) x = 5;
  else if (currentVelocity.x == 0) x = 0.01f;
  else x = currentVelocity.x;
  return std::atan2(currentVelocity.y, x) * 57.29578f;
}

// bz.y has to be negative for the zone to reach above y = 0: a 1000 x 500 screen with bz (0.25,
// -0.5) gives x > 750 and y < 250.
bool inBrakeZone(ke::Vec2 t, int width, int height, ke::Vec2 bz) {
  const float cx = float(width) - bz.x * float(width);
  const float cy = 0.0f - bz.y * float(height);
  return t.x > cx && t.y < cy;
}

TouchDecision decideTouches(const std::vector<ke::Touch>& touches, int W, int H, ke::Vec2 bz, bool shoot) {
  TouchDecision d;
  const int n = int(touches.size());
  auto braking = [&](int i) { return inBrakeZone(touches[size_t(i)].position, W, H, bz); };
  const float third = float(W / 3);
  switch (n) {
    case 0:
      d.setBrake = true;
      d.setTarget = true;
      break;
    case 1:
      d.setBrake = true;
      if (braking(0)) {
        d.brake = true;  // the target keeps its value: the craft is pulled back to where the brake began
      } else {
        d.steer = 0;
        d.setTarget = true;
      }
      break;
    case 2:
      d.setBrake = true;
      d.setTarget = true;
      if (braking(0)) {
        d.brake = true;
        d.steer = 1;
      } else if (shoot) {
        // steer stays -1 when neither finger qualifies, even though setTarget is already true.
        d.brake = braking(1);
        // Only a finger in the left third steers, so the other one is free to fire.
        if (touches[0].position.x < third) d.steer = 0;
        else if (!braking(1) && touches[1].position.x < third) d.steer = 1;
      } else {
        d.brake = braking(1);
        d.steer = 0;
      }
      break;
    case 3: {
      d.setBrake = true;
      d.setTarget = true;
      d.brake = braking(0) || braking(1) || braking(2);
      int best = 0;
      // The leftmost finger steers; on equal x the lower index wins.
      for (int i = 1; i < 3; ++i)
        if (touches[size_t(i)].position.x < touches[size_t(best)].position.x) best = i;
      d.steer = best;
      break;
    }
    default:
      break;  // four fingers or more: everything stays as it was
  }
  return d;
}

DeadlyOutcome deadlyContact(bool cantbedead, bool shieldSpent, int shield, const DeadlyRule& rule) {
  if (cantbedead) return DeadlyOutcome::Ignore;
  // A rule needing less than 1 shield can't be absorbed at all. With 2 needed, a shield of 1 dies
  // and a shield of 2 absorbs.
  if (shieldSpent || rule.shieldNeeded < 1 || shield < rule.shieldNeeded) return DeadlyOutcome::Die;
  return rule.onAbsorb == OnAbsorb::Destroy ? DeadlyOutcome::DestroyOther : DeadlyOutcome::DeactivateOther;
}

DeadlyOutcome deadlyContact(bool cantbedead, bool shieldSpent, int shield, std::string_view name, bool parentHasMine) {
  return deadlyContact(cantbedead, shieldSpent, shield, deadlyRuleFromNames(name, parentHasMine));
}

float shootcoolFor(int u) {
  switch (u) {
    case 0: return 0.38f;
    case 1: return 0.29f;
    case 2: return 0.20f;
    default: return 0.4f;
  }
}

float bulletSpeedFor(int u, float templateValue) {
  switch (u) {
    case 0: return 900.0f;
    case 1: return 1150.0f;
    case 2: return 1400.0f;
    default: return templateValue;
  }
}

int bulletIndexFor(int upgrade0, int count) {
  if (count <= 0) return -1;
  return upgrade0 >= 0 && upgrade0 < count ? upgrade0 : count - 1;
}

int firstShootTouch(const std::vector<ke::Touch>& touches, int W, int H, ke::Vec2 zone) {
  for (size_t i = 0; i < touches.size(); ++i)
    if (touches[i].position.x > zone.x * float(W) && touches[i].position.y > zone.y * float(H)) return int(i);
  return -1;
}

// Depth takes its share of the push: for an offset of (3, 0, 4) at speed 900 the x force is 540,
// not 900.
ke::Vec2 shotForce(ke::Vec3 target, ke::Vec3 craftPos, float bulletSpeed) {
  const ke::Vec3 u = ((target - craftPos) * 100.0f).normalized();
  return {bulletSpeed * u.x, bulletSpeed * u.y};
}

ke::Vec2 bumpForce(ke::Vec3 target, ke::Vec3 colliderPos, float force) {
  return (target - colliderPos).xy() * force;
}

}  // namespace kestrel::craft
