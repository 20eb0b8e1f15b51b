// Saws on a straight track and on a circle: ends, easing, turning, the circle of points and its drawing, bad counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/physics2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "hazards/hazard_fixture.hpp"
#include "hazards/movingCircularSaw.hpp"
#include "hazards/movingSaw.hpp"

using kestrel::movingCircularSaw;
using kestrel::movingSaw;
using kestrel::test::hazards::HazardScene;

namespace {

struct Track {
  std::vector<ke::Vec3> at;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Track follow(HazardScene& s, const std::string& blade, int steps) {
  Track t;
  for (int i = 0; i < steps; ++i) {
    s.steps(1);
    ke::Vec3 p = s.at(blade);
    t.at.push_back(p);
    t.minX = std::min(t.minX, p.x), t.maxX = std::max(t.maxX, p.x);
    t.minY = std::min(t.minY, p.y), t.maxY = std::max(t.maxY, p.y);
  }
  return t;
}

}  // namespace

TEST(LinearSaw, EasesIntoEachEndAndTurnsWithinTheTolerance) {
  HazardScene s("saws");
  Track t = follow(s, "Lin/scie", 200);
  // Ends at +-2; the blade turns once within 0.1 of an end.
  EXPECT_GT(t.maxX, 1.9f);
  EXPECT_LE(t.maxX, 2.0f);
  EXPECT_LT(t.minX, -1.9f);
  EXPECT_GE(t.minX, -2.0f);
  EXPECT_FLOAT_EQ(t.minY, 0);
  EXPECT_FLOAT_EQ(t.maxY, 0);
  // Easing: each step covers speed x step length = 10% of what is left, so moves shrink toward the end.
  float d0 = 2 - t.at[0].x, d1 = 2 - t.at[1].x;
  EXPECT_NEAR(d0, 2 * 0.9f, 1e-4f);
  EXPECT_NEAR(d1 / d0, 0.9f, 1e-4f);
  // The first turn comes after 29 steps (2 x 0.9^29 < 0.1 <= 2 x 0.9^28).
  EXPECT_GT(t.at[28].x, t.at[27].x);
  EXPECT_LT(t.at[29].x, t.at[28].x);
  // The track graphic is scaled to the track and the line drawn end to end.
  ke::GameObject* track = s.obj("Lin/Track");
  EXPECT_FLOAT_EQ(track->localScale().x, 4);
  EXPECT_FLOAT_EQ(track->localScale().y, 0.3f);
  auto* line = track->get<ke::LineRenderer>();
  ASSERT_EQ(line->positions.size(), 2u);
  EXPECT_NEAR(std::fabs(line->positions[0].x - line->positions[1].x), 4, 1e-5f);
}

TEST(LinearSaw, TurnedTrackToleranceAndSpeedCases) {
  HazardScene s("saws");
  Track up = follow(s, "Up/scie", 200);
  EXPECT_NEAR(up.minX, 10, 1e-4f);
  EXPECT_NEAR(up.maxX, 10, 1e-4f);
  EXPECT_GT(up.maxY, 1.9f);
  EXPECT_LT(up.minY, -1.9f);

  HazardScene s2("saws");
  Track never = follow(s2, "NoTurn/scie", 300);
  for (size_t i = 1; i < never.at.size(); ++i) ASSERT_GE(never.at[i].x, never.at[i - 1].x) << "step " << i;
  EXPECT_LT(never.maxX, 2.0f) << "an eased approach never gets strictly within 0";

  HazardScene s3("saws");
  Track early = follow(s3, "Early/scie", 300);
  EXPECT_LT(early.maxX, 1.05f) << "a tolerance of 1 unit shortens each stroke by up to 1";
  EXPECT_GT(early.minX, -1.05f);
  EXPECT_LT(early.minX, -0.5f);

  HazardScene s4("saws");
  s4.steps(100);
  EXPECT_EQ(s4.at("Still/scie"), ke::Vec3(0.5f, 30, 0)) << "speed 0 never moves";
}

TEST(CircularSaw, FourPointsRightTopLeftBottomAndTheDrawnCircle) {
  HazardScene s("saws");
  s.g.frames(1, 0);
  auto* saw = s.comp<movingCircularSaw>("Round");
  ASSERT_EQ(saw->points().size(), 5u);
  auto* line = s.comp<ke::LineRenderer>("Round/Circle");
  ASSERT_EQ(line->positions.size(), 5u);
  EXPECT_EQ(line->positions[4], line->positions[0]) << "the closing copy of point 0 is drawn";
  EXPECT_NEAR(line->positions[1].y, 2, 1e-5f);
  const ke::Vec3 expect[] = {{20, 2}, {18, 0}, {20, -2}, {22, 0}, {20, 2}, {18, 0}};
  for (const char* path : {"Round/scie", "Fast/scie"}) {
    HazardScene r("saws");
    r.g.frames(1, 0);  // the first frame, no physics step yet
    ke::Vec3 c = r.at(path) - ke::Vec3{2, 0, 0};
    EXPECT_NEAR(r.at(path).x - c.x, 2, 1e-5f) << path << " starts on the point to the right";
    for (int i = 0; i < 6; ++i) {
      r.steps(1);
      ke::Vec3 p = r.at(path) - c;
      EXPECT_NEAR(p.x, expect[i].x - 20, 1e-4f) << path << " step " << i;
      EXPECT_NEAR(p.y, expect[i].y, 1e-4f) << path << " step " << i;
    }
    // The closing copy is never a goal: the goal index stays within the four points.
    EXPECT_EQ(r.comp<movingCircularSaw>(std::string(path).substr(0, std::string(path).find('/')))->k, 7);
  }
}

TEST(CircularSaw, ToleranceZeroStopsForGoodAtPointOne) {
  HazardScene s("saws");
  s.steps(400);
  ke::Vec3 p = s.at("Stuck/scie");
  EXPECT_NEAR(p.x, 40, 1e-3f);
  EXPECT_NEAR(p.y, 2, 1e-3f);
  EXPECT_EQ(s.comp<movingCircularSaw>("Stuck")->k, 1);
}

TEST(CircularSaw, FewerThanOnePointIsALoadErrorAndACountSetLaterLeavesTheBladeStill) {
  for (int n : {0, -3}) {
    kestrel::test::GameFixture g;
    g.addScene("Bad", R"({"format":1,"objects":[{"name":"Ring","components":[
      {"type":"movingCircularSaw","rayon":1,"pointsnum":)" + std::to_string(n) + R"(}]}]})");
    g.boot();
    EXPECT_FALSE(g.load("Bad"));
    EXPECT_EQ(g.logCount("Bad.json"), 1) << g.logText();
    EXPECT_EQ(g.logCount("pointsnum must be at least 1"), 1) << g.logText();
  }
  kestrel::test::GameFixture g;
  g.addScene("Late", R"({"format":1,"objects":[{"name":"Ring","components":[
      {"type":"movingCircularSaw","rayon":1,"pointsnum":4,"enabled":true,"scie":"Ring/b"}],"children":[{"name":"b"}]}]})");
  ke::Engine& e = g.boot();
  ASSERT_TRUE(g.load("Late"));
  auto* saw = e.world().find("Ring")->get<movingCircularSaw>();
  saw->pointsnum = 0;  // as the driver may set it before the first frame
  g.frames(10);
  EXPECT_TRUE(saw->points().empty());
  saw->setgoal(5);  // nothing to pick from: no division by zero
  EXPECT_EQ(e.world().findPath("Ring/b")->position(), ke::Vec3(0, 0, 0));
}

// A circular saw's blade stands on its first point from the load on, so the shapes the load builds are kept (the
// first step would otherwise move the blade and build them again); a radius or count the driver sets after the load
// still rules where the blade starts, the load's build then undone.
TEST(CircularSaw, TheLoadBuildsTheBladeWhereItStarts) {
  struct Case {
    const char* name;
    float rayon;      // set after the load; < 0: left as the scene has it
    int pointsnum;    // likewise
    float onCircle;   // the blade goes round a circle this wide about the centre; 0: it stays where the scene has it
    bool kept;
  };
  const Case cases[] = {{"as loaded", -1, -1, 1, true},
                        {"radius set late", 2, -1, 2, false},
                        {"count set late to none", -1, 0, 0, false}};
  for (const Case& c : cases) {
    kestrel::test::GameFixture g;
    g.addScene("S", R"({"format":1,"objects":[{"name":"Ring","position":[2,1],"components":[
        {"type":"movingCircularSaw","rayon":1,"pointsnum":8,"scie":"Ring/b"}],"children":[
        {"name":"b","position":[0.5,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
          {"type":"CircleCollider2D","isTrigger":true,"radius":0.3}]}]}]})");
    ke::Engine& e = g.boot();
    ASSERT_TRUE(g.load("S")) << g.logText();
    auto* saw = e.world().find("Ring")->get<movingCircularSaw>();
    if (c.rayon >= 0) saw->rayon = c.rayon;
    if (c.pointsnum >= 0) saw->pointsnum = c.pointsnum;
    auto* phys = e.module<ke::Physics2D>();
    ASSERT_NE(phys, nullptr);
    const ke::Physics2D::LoadBuildStats before = phys->loadBuildStats();
    ASSERT_EQ(before.built, 1) << c.name;
    g.frames(3);  // the first physics step comes in one of these
    const ke::Physics2D::LoadBuildStats after = phys->loadBuildStats();
    const ke::Vec3 at = e.world().findPath("Ring/b")->position();
    if (c.onCircle > 0) EXPECT_NEAR((at - ke::Vec3{2, 1, 0}).length(), c.onCircle, 1e-4f) << c.name;
    else EXPECT_EQ(at, ke::Vec3(2.5f, 1, 0)) << c.name;
    EXPECT_EQ(after.kept - before.kept, c.kept ? 1 : 0) << c.name;
    EXPECT_EQ(after.dropped - before.dropped, c.kept ? 0 : 1) << c.name;
  }
}

TEST(SawBlade, KillsTheCraftWhereItsTrackCrossesIt) {
  kestrel::test::GameFixture g;
  g.addScene("K", R"({"format":1,"settings":{"gravity":[0,0]},"objects":[
    {"name":"master","components":[{"type":"lvMaster","enabled":false}]},
    {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
    {"template":"player","name":"craft","position":[0,0]},
    {"template":"sawTrack","name":"Saw","position":[0,3],"rotation":90,
     "overrides":{".":{"movingSaw":{"longueur":7,"speed":3}}}}]})");
  ke::Engine& e = g.boot();
  e.store().setInt("skin0", 1);
  ASSERT_TRUE(g.load("K")) << g.logText();
  ke::GameObject* craft = e.world().find("craft");
  auto* ps = craft->getComponent(*e.registry().find("PlayerScript"));
  ASSERT_NE(ps, nullptr);
  ke::GameObject* blade = e.world().findPath("Saw/scie");
  float lowest = 1e9f;
  ASSERT_TRUE(g.framesUntil([&] {
    lowest = std::min(lowest, blade->position().y);
    return !craft->activeSelf();
  }, 600)) << "the blade came down to " << lowest;
  EXPECT_GT(lowest, -0.5f) << "killed on the way down, before the end of the track";
  EXPECT_NEAR(blade->position().x, 0, 1e-4f);
}
