// Area effectors push the bodies inside their trigger every step; overlap queries find colliders at a place.
#include <gtest/gtest.h>

#include "engine/physics/area_effector2d.hpp"
#include "physics_fixture.hpp"

namespace {

// Builds the scene the effector tests share: a 4 by 4 trigger zone carrying the given effector, a
// body of mass 2 at its centre, and a twin at x = 20, out of reach. The tests step the world and
// read the effector's force back from velocity changes, one step being spent on finding the
// overlap. The query test uses its own scene and asks about places directly, without stepping.
std::string effectorScene(const std::string& effector, float zoneRotation = 0) {
  return phys_test::scene(R"({"name":"zone","rotation":)" + std::to_string(zoneRotation) +
                          R"(,"components":[{"type":"BoxCollider2D","size":[4,4],"isTrigger":true},)" + effector + R"(]},
    {"name":"b","position":[0,0],"components":[{"type":"Rigidbody2D","mass":2,"angularDrag":0},
      {"type":"CircleCollider2D","radius":0.25}]},
    {"name":"far","position":[20,0],"components":[{"type":"Rigidbody2D","mass":2},{"type":"CircleCollider2D","radius":0.25}]})");
}

// Zone rotation adds to a local angle: 90 + 90 = 180 degrees, so the push is towards -x. With
// useGlobalAngle the same turned zone still pushes straight up.
TEST(PhysicsEffector, PushesBodiesInsideEveryStepAlongItsAngle) {
  struct Case {
    float rotation;
    bool global;
    ke::Vec2 dir;
  };
  const Case cases[] = {{0, false, {0, 1}}, {90, false, {-1, 0}}, {90, true, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << (c.global ? " global" : " local"));
    phys_test::World w(effectorScene(std::string(R"({"type":"AreaEffector2D","forceMagnitude":10,"forceAngle":90,"useGlobalAngle":)") +
                                         (c.global ? "true" : "false") + "}",
                                     c.rotation));
    ASSERT_TRUE(w.loaded()) << w.errors();
    auto* rb = w.get<ke::Rigidbody2D>("b");
    w.step();  // the first step finds the overlap
    ASSERT_EQ(rb->velocity(), ke::Vec2(0, 0));
    w.step(5);  // 10 / 2 x 0.02 = 0.1 per step
    EXPECT_NEAR(rb->velocity().x, c.dir.x * 0.5f, 1e-5);
    EXPECT_NEAR(rb->velocity().y, c.dir.y * 0.5f, 1e-5);
    EXPECT_EQ(w.get<ke::Rigidbody2D>("far")->velocity(), ke::Vec2(0, 0));
  }
}

// Force 10 give or take 4 on mass 2 means 0.06 to 0.14 of velocity per step. Even at the top of
// that range the body travels under 0.6 in 20 steps, so it stays in the zone while sampled.
TEST(PhysicsEffector, VariesWithinItsRangeAndStopsOutside) {
  phys_test::World w(effectorScene(R"({"type":"AreaEffector2D","forceMagnitude":10,"forceAngle":0,"forceVariation":4})"));
  ASSERT_TRUE(w.loaded());
  auto* rb = w.get<ke::Rigidbody2D>("b");
  w.step();
  float lo = 1e9f, hi = -1e9f;
  float prev = 0;
  for (int k = 0; k < 20; ++k) {
    w.step();
    float dv = rb->velocity().x - prev;
    prev = rb->velocity().x;
    lo = std::min(lo, dv);
    hi = std::max(hi, dv);
  }
  EXPECT_GE(lo, (10 - 4) / 2.0f * 0.02f - 1e-5f);
  EXPECT_LE(hi, (10 + 4) / 2.0f * 0.02f + 1e-5f);
  EXPECT_GT(hi - lo, 0.01f);  // it does vary
  // Out of the zone, no more push; the magnitude can change at run time (a scene's modifier sets it).
  w.obj("b")->setPosition({10, 0, 0});
  // These steps let the old overlap end before the reference speed is read; after that, exact
  // equality holds since nothing else acts on the body.
  w.step(2);
  float v = rb->velocity().x;
  w.step(3);
  EXPECT_EQ(rb->velocity().x, v);
  w.get<ke::AreaEffector2D>("zone")->forceMagnitude = -10;
  w.get<ke::AreaEffector2D>("zone")->forceVariation = 0;
  w.obj("b")->setPosition({0, 0, 0});
  // The overlap has to be found anew before the push resumes, so the measured step comes after
  // these two. With no variation it gives exactly -10 / 2 x 0.02 = -0.1.
  w.step(2);
  v = rb->velocity().x;
  w.step();
  EXPECT_NEAR(rb->velocity().x - v, -0.1f, 1e-5);
}

TEST(PhysicsQueries, PointBoxAndCircleFindTheCollidersThere) {
  phys_test::World w(phys_test::scene(R"(
    {"name":"box","position":[0,0],"components":[{"type":"BoxCollider2D","size":[2,2]}]},
    {"name":"disc","position":[5,0],"components":[{"type":"CircleCollider2D","radius":1}]},
    {"name":"zone","position":[5,0],"components":[{"type":"BoxCollider2D","size":[4,0.5],"isTrigger":true}]},
    {"name":"tilted","position":[0,5],"rotation":45,"components":[{"type":"BoxCollider2D","size":[2,0.2]}]},
    {"name":"off","active":false,"position":[0,0],"components":[{"type":"BoxCollider2D","size":[9,9]}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  // Joins names in the order the query returned them, so the expectations pin the order as well as
  // the set.
  auto names = [](const std::vector<ke::Collider2D*>& v) {
    std::string s;
    for (auto* c : v) s += (s.empty() ? "" : ",") + c->gameObject().name;
    return s;
  };
  ke::Physics2D& p = w.physics();
  EXPECT_EQ(names(p.overlapPoint({0.9f, -0.9f})), "box");
  EXPECT_EQ(names(p.overlapPoint({1.1f, 0})), "");
  EXPECT_EQ(names(p.overlapPoint({5, 0})), "disc,zone");
  // The disc ends at x = 6 and the zone at x = 7: triggers are found like solid colliders.
  EXPECT_EQ(names(p.overlapPoint({6.5f, 0})), "zone");
  EXPECT_EQ(names(p.overlapPoint({0.6f, 5.6f})), "tilted");
  // Still within the tilted bar's axis-aligned bounds, which reach about 0.78 each way, but 0.85
  // off its long axis, so only a test of the true shape rejects it.
  EXPECT_EQ(names(p.overlapPoint({0.6f, 4.4f})), "");
  EXPECT_EQ(names(p.overlapBox({2.5f, 0}, {3.2f, 0.2f})), "box,disc,zone");
  // Sizes are full widths: this spans x 2.1 to 2.9, in the gap between the box's side at 1 and the
  // zone's at 3.
  EXPECT_EQ(names(p.overlapBox({2.5f, 0}, {0.8f, 0.2f})), "");
  EXPECT_EQ(names(p.overlapBox({2.5f, 0}, {3.2f, 0.2f}, 90)), "");  // stood up, it reaches neither
  EXPECT_EQ(names(p.overlapCircle({0, 2.5f}, 2)), "box,tilted");
  // The box's top is 1.5 away and the bar's nearest corner about 1.84, so radius 2 finds both and
  // 1.6 just the box.
  EXPECT_EQ(names(p.overlapCircle({0, 2.5f}, 1.6f)), "box");
  EXPECT_TRUE(p.overlapBox({0, 0}, {0, 1}).empty());
  // Takes effect for the very next query, with no step between.
  w.get<ke::Collider2D>("box")->setEnabled(false);
  EXPECT_EQ(names(p.overlapPoint({0, 0})), "");
}

}  // namespace
