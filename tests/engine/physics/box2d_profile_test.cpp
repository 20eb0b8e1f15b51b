// Box2D's own step timers are replaced by ones that never read the clock (they cost a tenth of a busy step). Should
// a build link Box2D so that its internal calls bypass ours, the clock reads come back silently: this notices.
#include <gtest/gtest.h>

#include <box2d/b2_world.h>

#include "engine/physics/box2d_profile.hpp"
#include "physics_fixture.hpp"

namespace {

TEST(Box2dProfile, BusyStepsNeverReadTheClock) {
  ke::linkBox2dProfileOff();
  // Enough bodies and islands that a real timer would read well above zero.
  std::string objs = R"({"name":"floor","components":[{"type":"BoxCollider2D","size":[60,1]}]})";
  for (int i = 0; i < 300; ++i)
    objs += R"(,{"name":"d)" + std::to_string(i) + R"(","position":[)" + std::to_string(-25 + (i % 50)) + "," +
            std::to_string(2 + i / 50) + R"(],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.4}]})";
  phys_test::World w(phys_test::scene(objs, R"({"gravity":[0,-9.81]})"), 3);
  ASSERT_TRUE(w.loaded());
  const float y0 = w.obj("d120")->position().y;
  for (int k = 0; k < 20; ++k) w.step();
  const b2Profile& p = w.physics().box2d().GetProfile();
  EXPECT_EQ(p.step, 0.0f);
  EXPECT_EQ(p.collide, 0.0f);
  EXPECT_EQ(p.solve, 0.0f);
  EXPECT_EQ(p.solveVelocity, 0.0f);
  EXPECT_EQ(p.broadphase, 0.0f);
  EXPECT_LT(w.obj("d120")->position().y, y0);  // and the world still steps
}

}  // namespace
