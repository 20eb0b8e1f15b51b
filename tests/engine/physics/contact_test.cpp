// Solid contacts: one begin per pair of colliders however many points or edge pieces touch, one end when they part,
// and what the report carries.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace {

const char* kGravity = R"({"gravity":[0,-9.81]})";

// The box is 1 high and centred at y = -0.5, so its top lies at y = 0. There is no Rigidbody2D on
// it. The text in extra lands inside the collider's JSON object after "size", so it has to begin
// with a comma.
std::string ground(const std::string& name, float x, float width, const std::string& extra = "") {
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) +
         R"(,-0.5],"components":[{"type":"BoxCollider2D","size":[)" + std::to_string(width) + R"(,1])" + extra +
         R"(},{"type":"ContactLog","label":")" + name + R"("}]})";
}

// Here collider replaces all of the collider's fields, type included, and takes no leading comma.
// The log's label stays "ball" whatever the shape.
std::string ball(float x, float y, const std::string& collider = R"("type":"CircleCollider2D","radius":0.5)") {
  return R"({"name":"ball","position":[)" + std::to_string(x) + "," + std::to_string(y) +
         R"(],"components":[{"type":"Rigidbody2D"},{)" + collider + R"(},{"type":"ContactLog","label":"ball"}]})";
}

TEST(PhysicsContacts, ARestingBallBeginsOnceAndCarriesTheContact) {
  phys_test::World w(phys_test::scene(ground("ground", 0, 10) + "," + ball(0, 2), kGravity));
  ASSERT_TRUE(w.loaded()) << w.errors();
  // 3 s at 20 ms a step. The ball's underside starts 1.5 above the ground and lands after about
  // 0.55 s, which leaves plenty of time for a wrong second begin to show.
  w.step(150);
  auto* b = w.get<phys_test::ContactLog>("ball");
  auto* g = w.get<phys_test::ContactLog>("ground");
  EXPECT_EQ(b->hits, 1);
  EXPECT_EQ(b->unhits, 0);
  EXPECT_EQ(g->hits, 1);
  ASSERT_EQ(b->collisions.size(), 1u);
  const ke::Collision2D& c = b->collisions[0];
  EXPECT_EQ(c.collider, w.get<ke::Collider2D>("ground"));
  EXPECT_EQ(c.ownCollider, w.get<ke::Collider2D>("ball"));
  EXPECT_EQ(c.gameObject, w.obj("ground"));
  // The ground has no body to report; the ground's own record, checked below, names the ball's.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05);
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-4);   // the ball is pushed up
  // Falling 1.5 units gives about sqrt(2 * 9.81 * 1.5) = 5.4 units/s. The sign is positive because
  // the velocity is the other side's as seen from the ball.
  EXPECT_GT(c.relativeVelocity.y, 4);              // the ground comes up at the falling ball
  ASSERT_EQ(g->collisions.size(), 1u);
  EXPECT_NEAR(g->collisions[0].contacts[0].normal.y, -1, 1e-4);
  EXPECT_EQ(g->collisions[0].rigidbody, w.get<ke::Rigidbody2D>("ball"));
  EXPECT_NEAR(w.obj("ball")->position().y, 0.5, 0.02);
}

TEST(PhysicsContacts, ABoxLandingFlatReportsTwoPointsInOneBegin) {
  phys_test::World w(
      phys_test::scene(ground("ground", 0, 10) + "," + ball(0, 1, R"("type":"BoxCollider2D","size":[1,1])"), kGravity));
  ASSERT_TRUE(w.loaded()) << w.errors();
  w.step(100);
  auto* b = w.get<phys_test::ContactLog>("ball");
  // Guards the read of collisions[0] below.
  ASSERT_EQ(b->hits, 1);
  EXPECT_EQ(b->collisions[0].contacts.size(), 2u);
}

TEST(PhysicsContacts, BouncesCountTheSameOnBothSides) {
  phys_test::World w(phys_test::scene(
      ground("ground", 0, 10) + "," + ball(0, 3, R"("type":"CircleCollider2D","radius":0.5,"bounciness":0.8)"),
      kGravity));
  ASSERT_TRUE(w.loaded());
  w.step(250);
  auto* b = w.get<phys_test::ContactLog>("ball");
  auto* g = w.get<phys_test::ContactLog>("ground");
  EXPECT_GE(b->hits, 3);
  // The run may end with the ball in the air, every begin matched by an end, or on the ground,
  // with the last begin still open.
  EXPECT_TRUE(b->unhits == b->hits || b->unhits == b->hits - 1) << b->hits << " " << b->unhits;
  EXPECT_EQ(g->hits, b->hits);
  EXPECT_EQ(g->unhits, b->unhits);
}

TEST(PhysicsContacts, OneBeginPerColliderPair) {
  // A plank across two blocks touches both; each block's pair begins once.
  phys_test::World w(phys_test::scene(ground("left", -2, 2) + "," + ground("right", 2, 2) + "," +
                                          ball(0, 0.5, R"("type":"BoxCollider2D","size":[6,0.5])"),
                                      kGravity));
  // The blocks cover x from -3 to -1 and from 1 to 3, and the plank spans -3 to 3, starting with
  // its underside 0.25 above them.
  ASSERT_TRUE(w.loaded());
  w.step(100);
  EXPECT_EQ(w.get<phys_test::ContactLog>("ball")->hits, 2);
  EXPECT_EQ(w.get<phys_test::ContactLog>("left")->hits, 1);
  EXPECT_EQ(w.get<phys_test::ContactLog>("right")->hits, 1);
}

// The points are a JSON array of [x, y] pairs. With loop set, the last point is joined back to the
// first.
std::string edgeGround(const std::string& points, bool loop = false) {
  return std::string(R"({"name":"ground","components":[{"type":"EdgeCollider2D","loop":)") + (loop ? "true" : "false") +
         R"(,"points":)" + points + R"(},{"type":"ContactLog","label":"ground"}]})";
}

TEST(PhysicsContacts, AnEdgeLineIsOneSmoothColliderSolidFromBothSides) {
  const std::string line = "[[-10,0],[-5,0],[0,0],[5,0],[10,0]]";
  for (float g : {-9.81f, 9.81f}) {
    SCOPED_TRACE(g);
    float y = g < 0 ? 1.0f : -1.0f;  // falls onto the line from above, or up onto it from below
    std::string settings = R"({"gravity":[0,)" + std::to_string(g) + "]}";
    phys_test::World w(phys_test::scene(edgeGround(line) + "," + ball(-7, y), settings));
    ASSERT_TRUE(w.loaded()) << w.errors();
    w.step(40);
    // By now the ball has settled: the gap of 0.5 takes about 0.32 s, or 16 steps, to fall.
    w.get<ke::Rigidbody2D>("ball")->setVelocity({4, 0});
    w.step(150);  // rolls across the joints at -5, 0 and 5
    // Still the first contact: passing from one piece of the line to the next neither ends it nor
    // begins another.
    EXPECT_EQ(w.get<phys_test::ContactLog>("ball")->hits, 1);
    EXPECT_EQ(w.get<phys_test::ContactLog>("ball")->unhits, 0);
    float by = w.obj("ball")->position().y;
    EXPECT_NEAR(by, g < 0 ? 0.5f : -0.5f, 0.05f);
    // From -7 to beyond 0 means that the joints at -5 and 0 were crossed.
    EXPECT_GT(w.obj("ball")->position().x, 0);
  }
}

TEST(PhysicsContacts, LoopsAreSolidOnTheSideTheirWindingSays) {
  // Both lists trace the same square, 4 units wide. The solid side is on the right of each
  // segment's direction: the bottom edge run from left to right faces down and out, and run from
  // right to left it faces up and in. With a radius of 0.5 the ball rests at 2 + 0.5 = 2.5
  // outside, or at -2 + 0.5 = -1.5 inside.
  const std::string anticlockwise = "[[-2,-2],[2,-2],[2,2],[-2,2]]";
  const std::string clockwise = "[[-2,-2],[-2,2],[2,2],[2,-2]]";
  {
    // Anticlockwise: an obstacle; a ball dropped on it rests on top.
    phys_test::World w(phys_test::scene(edgeGround(anticlockwise, true) + "," + ball(0, 4), kGravity));
    ASSERT_TRUE(w.loaded()) << w.errors();
    w.step(150);
    EXPECT_NEAR(w.obj("ball")->position().y, 2.5f, 0.05f);
  }
  {
    // Clockwise: a container; a ball inside rests on its floor.
    phys_test::World w(phys_test::scene(edgeGround(clockwise, true) + "," + ball(0, 0), kGravity));
    ASSERT_TRUE(w.loaded()) << w.errors();
    w.step(150);
    EXPECT_NEAR(w.obj("ball")->position().y, -1.5f, 0.05f);
    EXPECT_EQ(w.get<phys_test::ContactLog>("ball")->hits, 1);
  }
}

TEST(PhysicsContacts, TriggersNeverCollide) {
  phys_test::World w(phys_test::scene(ground("ground", 0, 10, R"(,"isTrigger":true)") + "," + ball(0, 1), kGravity));
  ASSERT_TRUE(w.loaded());
  w.step(60);
  EXPECT_EQ(w.get<phys_test::ContactLog>("ball")->hits, 0);
  // 60 steps are 1.2 s, a free fall of about 7 units from y = 1; resting on the box would have
  // left the ball at 0.5.
  EXPECT_LT(w.obj("ball")->position().y, -2);  // fell through
}

TEST(PhysicsContacts, DestroyingOneSideEndsTheContact) {
  phys_test::World w(phys_test::scene(ground("ground", 0, 10) + "," + ball(0, 1), kGravity));
  ASSERT_TRUE(w.loaded());
  w.step(60);
  ASSERT_EQ(w.get<phys_test::ContactLog>("ground")->hits, 1);
  w.engine().destroy(w.obj("ball"));
  // destroy() is deferred, so the ball goes during this step and the ground is told of the end.
  w.step();
  EXPECT_EQ(w.get<phys_test::ContactLog>("ground")->unhits, 1);
  w.step(10);
  // Still one: the end is not reported again on later steps.
  EXPECT_EQ(w.get<phys_test::ContactLog>("ground")->unhits, 1);
}

}  // namespace
