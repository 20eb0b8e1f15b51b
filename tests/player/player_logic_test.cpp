/*
 * Checks the craft's rules as plain function calls: fixed inputs go in, and the returned command
 * or decision is compared with numbers worked out by hand. The step tests start from worked(), a
 * level-3 set of parameters they copy and alter, and pass a StepState that physicsStep changes in
 * place, so its fields are checked beside the returned BodyCommand. The touch tests share a 1280 x
 * 720 screen and one brake corner.
 */
#include <gtest/gtest.h>

#include "player/player_logic.hpp"

using namespace kestrel::craft;
using ke::Vec2;

TEST(CraftFunc, DragCurveValues) {
  struct Case { float x, want; } cases[] = {{0, 0.6f}, {1, 6.033f}, {-1, -6.027f}, {10, 19.68f}, {-10, -18.29f},
                                            {100, 80.64f}};
  for (auto c : cases) EXPECT_NEAR(func(c.x), c.want, 0.006f) << "x=" << c.x;
  // The bias makes the curve lopsided: up weighs more than down.
  EXPECT_GT(func(10) + func(-10), 1.0f);
  // A 10-pixel drag moves the target 0.15 * func away.
  EXPECT_NEAR(0.15f * func(10), 2.952f, 0.001f);
  EXPECT_NEAR(0.15f * func(-10), -2.743f, 0.001f);
}

namespace {
// Running right with the target 1 above, the drive is 20 * 1 along x and the steering 5 * 1 along
// y; the forces expected below derive from these two.
StepParams worked() {
  StepParams p;
  p.moveVect = {1, 0};
  p.xRunSpeed = 20;
  p.maxVelocityX = 8;
  p.yDispSpeed = 5;
  p.currentPos = 2;
  p.currentTouchPos = 3;  // target 1 above
  p.lvnum = 3;
  return p;
}
}  // namespace

TEST(CraftStep, WorkedSteps) {
  // The brake raises steering to 5 * 1.2 = 6 on each level tested, but only level 3 also divides
  // the velocity by 1.15: 3 / 1.15 = 2.6087 and 0.2 / 1.15 = 0.1739. In the damped row cross speed
  // 1 becomes 1 / 1.5 = 0.6667 while the run speed stays 3. Run speed 9 is above the limit of 8,
  // so the drive is 0 and steering goes on.
  struct Case {
    const char* what;
    float above;
    Vec2 v;
    bool brake;
    int lvnum;
    Vec2 force;
    bool setVel;
    Vec2 vel;
  } cases[] = {
      {"plain", 1, {3, 0.2f}, false, 3, {20, 5}, false, {}},
      {"brake on level 3", 1, {3, 0.2f}, true, 3, {20, 6}, true, {2.6087f, 0.1739f}},
      {"brake on level 1", 1, {3, 0.2f}, true, 1, {20, 6}, false, {}},
      {"brake on level 2", 1, {3, 0.2f}, true, 2, {20, 6}, false, {}},
      {"damped cross", 0.3f, {3, 1}, false, 3, {20, 1.5f}, true, {3, 0.6667f}},
      {"over the limit", 1, {9, 0.2f}, false, 3, {0, 5}, false, {}},
  };
  for (const auto& c : cases) {
    StepParams p = worked();
    p.currentTouchPos = p.currentPos + c.above;
    p.brake = c.brake;
    p.lvnum = c.lvnum;
    // A fresh state for each row keeps the brakeCount of one row out of the next.
    StepState s{c.v, 0, 0};
    BodyCommand b = physicsStep(p, s, c.v);
    EXPECT_NEAR(b.force.x, c.force.x, 1e-4f) << c.what;
    EXPECT_NEAR(b.force.y, c.force.y, 1e-4f) << c.what;
    EXPECT_EQ(b.setVelocity, c.setVel) << c.what;
    if (c.setVel) {
      EXPECT_NEAR(b.velocity.x, c.vel.x, 1e-4f) << c.what;
      EXPECT_NEAR(b.velocity.y, c.vel.y, 1e-4f) << c.what;
    }
    // One braking step adds 0.02, the length of a physics step in seconds, and only from level 3.
    EXPECT_FLOAT_EQ(s.brakeCount, c.brake && c.lvnum >= 3 ? 0.02f : 0.0f) << c.what;
  }
}

TEST(CraftStep, ThirtyStepsAgainstTheRunStopOnce) {
  StepParams p = worked();
  StepState s{{-1, 0}, 0, 0};
  int stops = 0;
  for (int i = 0; i < 60; ++i) {
    // Every other step goes forward: only the backward ones count, not necessarily in a row.
    s.currentVelocity = (i % 2 == 0) ? Vec2{-1, 0} : Vec2{1, 0};
    BodyCommand b = physicsStep(p, s, s.currentVelocity);
    // setVelocity is checked first so that a command which sets no velocity cannot count as a
    // stop.
    if (b.setVelocity && b.velocity == Vec2{0, 0}) ++stops;
    // Even i run backward, so i = 58 is backward step number 58 / 2 + 1 = 30.
    if (i == 58) {
      EXPECT_EQ(stops, 1);  // the 30th backward step
    } else if (i < 58) {
      EXPECT_EQ(stops, 0) << i;
    }
  }
  EXPECT_EQ(s.timeWaiting, 0);
  EXPECT_EQ(stops, 1);
}

TEST(CraftStep, HoverCancelsHorizontalSpeedAndVerticalWindTurnsAxes) {
  StepParams p = worked();
  // With no run direction the x speed of 4 is set to 0 at once instead of being worn down by a
  // force.
  p.moveVect = {0, 0};
  StepState s{{4, 0.1f}, 0, 0};
  BodyCommand b = physicsStep(p, s, {4, 0.1f});
  EXPECT_TRUE(b.setVelocity);
  EXPECT_EQ(b.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(b.force.x, 0.0f);
  EXPECT_FLOAT_EQ(b.force.y, 5.0f);  // gain is yDispSpeed when the run vector is zero

  // Running up: the drive goes to y, steering to x.
  p.moveVect = {0, 2};
  StepState up{{0.1f, 3}, 0, 0};
  b = physicsStep(p, up, {0.1f, 3});
  EXPECT_FLOAT_EQ(b.force.x, 10.0f);  // 5 * |m| * 1
  EXPECT_FLOAT_EQ(b.force.y, 40.0f);  // 20 * m.y
}

TEST(CraftStep, FastCrossSpeedDropsSteeringAndGravityEases) {
  StepParams p = worked();
  p.brake = true;
  p.gravityForce = {0, -10};
  StepState s{{3, 20}, 0, 0};
  BodyCommand b = physicsStep(p, s, {3, 20});
  EXPECT_FLOAT_EQ(b.force.y, -10.0f);  // no steering; target exactly 1 above: full gravity
  // The state's cross speed is divided first, 20 / 1.01 = 19.802, and the brake then divides that
  // result for the command, 19.802 / 1.15 = 17.219.
  EXPECT_NEAR(s.currentVelocity.y, 20 / 1.01f, 1e-4f);
  EXPECT_NEAR(b.velocity.y, 20 / 1.01f / 1.15f, 1e-4f);
  // Past a distance of 1 gravity drops to a tenth, -10 * 0.1 = -1; at exactly 1 it was still full.
  p.currentTouchPos = p.currentPos + 1.5f;
  StepState s2{{3, 20}, 0, 0};
  b = physicsStep(p, s2, {3, 20});
  EXPECT_FLOAT_EQ(b.force.y, -1.0f);
}

TEST(CraftFacing, Targets) {
  EXPECT_NEAR(facingDegrees({0, 0}, {0, 5}), 45.0f, 1e-4f);
  // The tolerance of 0.01 rules out a plain 90 degrees: 89.427 is the arctangent of 100.
  EXPECT_NEAR(facingDegrees({1, 0}, {0, 1}), 89.427f, 1e-2f);
  EXPECT_NEAR(facingDegrees({1, 0}, {2, -2}), -45.0f, 1e-4f);
}

namespace {
ke::Touch at(float x, float y, ke::TouchPhase ph = ke::TouchPhase::Moved) {
  ke::Touch t;
  t.position = {x, y};
  t.phase = ph;
  return t;
}
constexpr int W = 1280, H = 720;
const Vec2 kBrake{0.2f, -0.3f};  // x > 1024, y < 216
}  // namespace

TEST(CraftTouches, BrakeCorner) {
  // The edges are 1280 * (1 - 0.2) = 1024 and 720 * 0.3 = 216. A touch exactly on x = 1024 is
  // outside.
  EXPECT_TRUE(inBrakeZone({1100, 100}, W, H, kBrake));
  EXPECT_FALSE(inBrakeZone({1024, 100}, W, H, kBrake));
  EXPECT_FALSE(inBrakeZone({1100, 216.5f}, W, H, kBrake));
  EXPECT_FALSE(inBrakeZone({100, 100}, W, H, kBrake));
  // A positive y fraction puts the corner below the screen: no zone at all.
  EXPECT_FALSE(inBrakeZone({1279, 0}, W, H, {0.2f, 0.3f}));
}

TEST(CraftTouches, Table) {
  const auto brake = at(1200, 50), left = at(100, 300), mid = at(600, 300), right = at(1000, 500);
  // steer is an index into the row's touch list, -1 for none. A lone braking finger leaves the
  // target alone, while an empty list sets it. With shooting on, two touches steer only from the
  // left third, so mid does not. Three touches steer by the leftmost, the first one on a tie.
  struct Case {
    const char* what;
    std::vector<ke::Touch> t;
    bool shoot;
    bool setBrake, brk;
    int steer;
    bool setTarget;
  } cases[] = {
      {"none", {}, false, true, false, -1, true},
      {"one braking", {brake}, false, true, true, -1, false},
      {"one steering", {mid}, false, true, false, 0, true},
      {"two, first brakes", {brake, mid}, false, true, true, 1, true},
      {"two shoot, left steers", {left, right}, true, true, false, 0, true},
      {"two shoot, second left", {right, left}, true, true, false, 1, true},
      {"two shoot, none left", {mid, right}, true, true, false, -1, true},
      {"two shoot, second brakes", {mid, brake}, true, true, true, -1, true},
      {"two no shoot", {right, brake}, false, true, true, 0, true},
      {"three", {right, brake, mid}, false, true, true, 2, true},
      {"three tie", {mid, mid, right}, false, true, false, 0, true},
      {"four", {left, mid, right, brake}, false, false, false, -1, false},
  };
  for (const auto& c : cases) {
    TouchDecision d = decideTouches(c.t, W, H, kBrake, c.shoot);
    EXPECT_EQ(d.setBrake, c.setBrake) << c.what;
    // With four touches the decision leaves the brake alone, so its value is not compared.
    if (c.setBrake) {
      EXPECT_EQ(d.brake, c.brk) << c.what;
    }
    EXPECT_EQ(d.steer, c.steer) << c.what;
    EXPECT_EQ(d.setTarget, c.setTarget) << c.what;
  }
  // W / 3 is an integer division: 1280 / 3 = 426, so x 426.5 is not in the left third.
  EXPECT_EQ(decideTouches({at(426.5f, 300), at(426.2f, 300)}, W, H, kBrake, true).steer, -1);
}

TEST(CraftShield, Rows) {
  // Each absorbable name has a lowest sufficient level: squarekilling 1, bulletEnemy 2, scie 3,
  // missile 4. Copies with a suffix such as (Clone) still match.
  struct Case {
    int shield;
    const char* name;
    bool mineParent;
    DeadlyOutcome want;
  } cases[] = {
      {0, "squarekilling", false, DeadlyOutcome::Die},
      {1, "squarekilling (3)", false, DeadlyOutcome::DeactivateOther},
      {1, "bulletEnemy", false, DeadlyOutcome::Die},
      {2, "bulletEnemy(Clone)", false, DeadlyOutcome::DestroyOther},
      {2, "scie", false, DeadlyOutcome::Die},
      {3, "scie circ", false, DeadlyOutcome::DeactivateOther},
      {3, "missile", false, DeadlyOutcome::Die},
      {4, "part", true, DeadlyOutcome::DeactivateOther},
      {4, "missile", false, DeadlyOutcome::DestroyOther},
      {4, "laser", false, DeadlyOutcome::Die},
      {4, "Missile", false, DeadlyOutcome::Die},  // case-sensitive
  };
  for (const auto& c : cases)
    EXPECT_EQ(deadlyContact(false, false, c.shield, c.name, c.mineParent), c.want) << c.shield << " " << c.name;
  // The first flag wins over everything else; the second alone cancels a level-4 shield that would
  // have absorbed the missile.
  EXPECT_EQ(deadlyContact(true, true, 0, "x", false), DeadlyOutcome::Ignore);
  EXPECT_EQ(deadlyContact(false, true, 4, "missile", false), DeadlyOutcome::Die);
  // A hazard's own rule: the level it states, whatever its name; 0 is absorbed by no shield.
  using kestrel::DeadlyRule;
  using kestrel::OnAbsorb;
  EXPECT_EQ(deadlyContact(false, false, 2, DeadlyRule{2, OnAbsorb::Destroy}), DeadlyOutcome::DestroyOther);
  EXPECT_EQ(deadlyContact(false, false, 1, DeadlyRule{2, OnAbsorb::Destroy}), DeadlyOutcome::Die);
  EXPECT_EQ(deadlyContact(false, false, 4, DeadlyRule{0, OnAbsorb::Deactivate}), DeadlyOutcome::Die);
  EXPECT_EQ(deadlyContact(false, false, 4, DeadlyRule{5, OnAbsorb::Deactivate}), DeadlyOutcome::Die);
}

TEST(CraftUpgrades, Tables) {
  EXPECT_FLOAT_EQ(shootcoolFor(0), 0.38f);
  EXPECT_FLOAT_EQ(shootcoolFor(1), 0.29f);
  EXPECT_FLOAT_EQ(shootcoolFor(2), 0.20f);
  EXPECT_FLOAT_EQ(shootcoolFor(3), 0.4f);
  // Outside levels 0 to 2 the second argument comes back unchanged.
  EXPECT_FLOAT_EQ(bulletSpeedFor(0, 700), 900);
  EXPECT_FLOAT_EQ(bulletSpeedFor(1, 700), 1150);
  EXPECT_FLOAT_EQ(bulletSpeedFor(2, 700), 1400);
  EXPECT_FLOAT_EQ(bulletSpeedFor(3, 700), 700);
  EXPECT_FLOAT_EQ(bulletSpeedFor(-1, 650), 650);
  EXPECT_EQ(bulletIndexFor(2, 4), 2);
  EXPECT_EQ(bulletIndexFor(9, 4), 3);   // damaged store: the last template, never past the end
  EXPECT_EQ(bulletIndexFor(-3, 4), 3);
  // An empty list has no last template, so callers must check for -1 before indexing.
  EXPECT_EQ(bulletIndexFor(0, 0), -1);
}

TEST(CraftShot, ForceUsesTheCameraDepth) {
  // The direction is normalised in three dimensions and z is then dropped: 900 * 5 / sqrt(125) =
  // 402.5. A tap further from the craft thus gives a stronger push in the plane.
  Vec2 f = shotForce({5, 0, -10}, {0, 0, 0}, 900);
  EXPECT_NEAR(f.x, 402.5f, 0.05f);
  EXPECT_NEAR(f.y, 0.0f, 1e-4f);
  f = shotForce({20, 0, -10}, {0, 0, 0}, 900);
  EXPECT_NEAR(f.x, 805.0f, 0.05f);
  // Equal points have no direction; the result must be exactly zero, not a division by zero
  // length.
  EXPECT_EQ(shotForce({1, 1, 0}, {1, 1, 0}, 900), Vec2(0, 0));
}

TEST(CraftShot, ShootZoneFirstTouchWins) {
  const Vec2 zone{0.4f, 0.32f};
  EXPECT_EQ(firstShootTouch({at(100, 500), at(900, 500), at(1000, 600)}, W, H, zone), 1);
  EXPECT_EQ(firstShootTouch({at(900, 100), at(100, 600)}, W, H, zone), -1);
  EXPECT_EQ(firstShootTouch({}, W, H, zone), -1);
}

TEST(CraftBump, ForceGrowsWithDistance) {
  // The offset is not normalised: 4 * 50 = 200.
  Vec2 f = bumpForce({4, 0, 0}, {0, 0, 0}, 50);
  EXPECT_FLOAT_EQ(f.x, 200);
  EXPECT_FLOAT_EQ(f.y, 0);
}
