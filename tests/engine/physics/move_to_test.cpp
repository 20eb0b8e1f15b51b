// Kinematic move-to: the body covers the way in the step (pushing and touching what is on it) and lands exactly.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody2d.hpp"
#include "physics_fixture.hpp"

using phys_test::World;
using phys_test::scene;

// A move on a simulated kinematic body is a request that the next step carries out, after which it
// is no longer pending. The target is hit exactly, and the speed needed to get there must not
// linger in the body's own velocity, or the three later steps would carry it on.
TEST(MoveTo, KinematicBodyLandsExactlyAndKeepsItsOwnVelocity) {
  World w(scene(R"({"name":"K","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
                    {"type":"BoxCollider2D","size":[1,1]}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  auto* rb = w.get<ke::Rigidbody2D>("K");
  w.step();
  rb->movePosition({1.25f, -0.5f});
  rb->moveRotation(350);  // the short way: -10 degrees
  EXPECT_TRUE(rb->movePending());
  EXPECT_EQ(w.obj("K")->position(), ke::Vec3(0, 0, 0)) << "nothing moves before the step";
  w.step();
  EXPECT_FALSE(rb->movePending());
  EXPECT_EQ(w.obj("K")->position(), ke::Vec3(1.25f, -0.5f, 0));
  EXPECT_NEAR(w.obj("K")->rotation().zDegrees(), 350, 1e-3f);
  EXPECT_EQ(rb->velocity(), ke::Vec2(0, 0));
  w.step(3);
  EXPECT_EQ(w.obj("K")->position(), ke::Vec3(1.25f, -0.5f, 0));
}

// Wall and ball faces start 0.55 apart, so the first move of 0.6 already makes contact. The order
// is checked after every step, since the wall's centre would pass a ball left at x = 1 on the
// second, at 1.2.
TEST(MoveTo, AMovingWallPushesABodyAheadInsteadOfJumpingThroughIt) {
  World w(scene(R"({"name":"Wall","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
                    {"type":"BoxCollider2D","size":[0.4,3]}]},
                  {"name":"Ball","position":[1,0],"components":[{"type":"Rigidbody2D","mass":1,"gravityScale":0},
                    {"type":"CircleCollider2D","radius":0.25}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  auto* rb = w.get<ke::Rigidbody2D>("Wall");
  // 0.6 a step: a teleport of this size would put the wall past the ball's centre within two steps.
  for (int i = 1; i <= 10; ++i) {
    rb->movePosition({0.6f * float(i), 0});
    w.step();
    ASSERT_GT(w.obj("Ball")->position().x, w.obj("Wall")->position().x) << "step " << i;
  }
  EXPECT_NEAR(w.obj("Wall")->position().x, 6, 1e-5f);
  EXPECT_GT(w.get<ke::Rigidbody2D>("Ball")->velocity().x, 5) << "pushed along at the wall's speed";
}

// The radii add up to 0.5, so contact begins on the fourth move, at x = 1.6, and the blade is
// still over the craft at 2.4 when the loop ends.
TEST(MoveTo, AKinematicTriggerMovedOntoAStillBodyReportsTheEntry) {
  World w(scene(R"({"name":"Blade","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
                    {"type":"CircleCollider2D","radius":0.3,"isTrigger":true},{"type":"ContactLog","label":"blade"}]},
                  {"name":"Craft","position":[2,0],"components":[{"type":"Rigidbody2D","gravityScale":0},
                    {"type":"CircleCollider2D","radius":0.2},{"type":"ContactLog","label":"craft"}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  std::vector<std::string> log;
  phys_test::ContactLog::log = &log;
  auto* rb = w.get<ke::Rigidbody2D>("Blade");
  for (int i = 1; i <= 6; ++i) {
    rb->movePosition({0.4f * float(i), 0});
    w.step();
  }
  // The log pointer is static and the vector is destroyed before the world, so it is cleared while
  // both are alive.
  phys_test::ContactLog::log = nullptr;
  // Just the first event is compared; whatever follows the entry is left open.
  EXPECT_EQ(phys_test::sequenceOf(log, "craft").substr(0, 5), "enter");
}

// With no kinematic step to carry the move out, the position changes within the call itself, as
// both checks before the step show. The later step confirms that the dynamic body stays where it
// was put.
TEST(MoveTo, OutOfTheSimulationOrOnADynamicBodyPlacesAtOnce) {
  World w(scene(R"({"name":"D","components":[{"type":"Rigidbody2D","gravityScale":0}]},
                  {"name":"Off","components":[{"type":"Rigidbody2D","bodyType":"kinematic","enabled":false}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  w.get<ke::Rigidbody2D>("D")->movePosition({3, 4});
  w.get<ke::Rigidbody2D>("Off")->movePosition({-3, 1});
  EXPECT_EQ(w.obj("D")->position(), ke::Vec3(3, 4, 0));
  EXPECT_EQ(w.obj("Off")->position(), ke::Vec3(-3, 1, 0));
  w.step();
  EXPECT_NEAR(w.obj("D")->position().x, 3, 1e-5f);
}
