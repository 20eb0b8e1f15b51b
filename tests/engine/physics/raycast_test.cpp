// Rays: the nearest accepted collider along the ray, and a guess of the distance (a laser's last hit) that only
// makes the answer come sooner, never different.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/collider2d.hpp"
#include "physics_fixture.hpp"

namespace {

// Walls of each shape kind ahead of the origin, one in the way of another, and a body that moves.
std::string wallsScene() {
  return phys_test::scene(R"(
    {"name":"box","position":[5,0],"rotation":20,"components":[{"type":"BoxCollider2D","size":[1,4]}]},
    {"name":"disc","position":[9,0.5],"components":[{"type":"CircleCollider2D","radius":0.5}]},
    {"name":"poly","position":[11,-3],"components":[{"type":"PolygonCollider2D","points":[[-1,-1],[1,-1.5],[1.2,1],[-0.8,1.3]]}]},
    {"name":"zone","position":[3,3],"components":[{"type":"BoxCollider2D","size":[2,2],"isTrigger":true}]},
    {"name":"ball","position":[2,-2],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.3}]},
    {"name":"edge","components":[{"type":"EdgeCollider2D","points":[[15,-10],[15,10]]}]})");
}

bool same(const ke::Physics2D::RayHit& a, const ke::Physics2D::RayHit& b) {
  return a.collider == b.collider && std::memcmp(&a.point, &b.point, sizeof a.point) == 0 &&
         std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0 &&
         std::memcmp(&a.distance, &b.distance, sizeof a.distance) == 0;
}

TEST(PhysicsRaycast, FindsTheNearestAcceptedCollider) {
  phys_test::World w(wallsScene());
  ASSERT_TRUE(w.loaded()) << w.errors();
  ke::Physics2D& p = w.physics();
  EXPECT_EQ(&p.raycast({0, 0}, {1, 0}, 30).collider->gameObject(), w.obj("box"));
  EXPECT_EQ(p.raycast({0, 0}, {1, 0}, 3).collider, nullptr);
  EXPECT_FLOAT_EQ(p.raycast({0, 0}, {1, 0}, 3).distance, 3);
  auto notBox = [](const ke::Collider2D& c) { return c.gameObject().name != "box"; };
  EXPECT_EQ(&p.raycast({0, 0}, {1, 0}, 30, notBox).collider->gameObject(), w.obj("disc"));
  const ke::Physics2D::RayHit up = p.raycast({0, 0}, {1, 1}, 30);  // the trigger zone is met first
  EXPECT_EQ(&up.collider->gameObject(), w.obj("zone"));
  EXPECT_NEAR(up.distance, std::sqrt(8.0f), 1e-4f);
}

TEST(PhysicsRaycast, AGuessOfTheDistanceNeverChangesTheAnswer) {
  phys_test::World w(wallsScene());
  ASSERT_TRUE(w.loaded()) << w.errors();
  ke::Physics2D& p = w.physics();
  auto notDisc = [](const ke::Collider2D& c) { return c.gameObject().name != "disc"; };
  const std::function<bool(const ke::Collider2D&)> filters[] = {{}, notDisc};
  int hits = 0, misses = 0;
  for (int step = 0; step < 3; ++step) {
    for (const auto& accept : filters)
      for (int deg = -60; deg <= 60; deg += 3) {
        const float a = float(deg) * 0.0174532925f;
        const ke::Vec2 o{0.2f * float(step), -0.1f}, d{std::cos(a), std::sin(a)};
        const ke::Physics2D::RayHit whole = p.raycast(o, d, 20, accept);
        (whole.collider ? hits : misses) += 1;
        const float at = whole.distance;
        // Short of the hit, at it, just past it, well past it, beyond the ray, and nonsense.
        for (float guess : {0.05f, at * 0.5f, std::nextafter(at, 0.0f), at, std::nextafter(at, 99.0f), at + 0.01f,
                            at * 1.1f + 0.5f, 19.99f, 20.0f, 35.0f, -4.0f})
          EXPECT_TRUE(same(p.raycast(o, d, 20, accept, true, guess), whole))
              << "ray at " << deg << " deg, step " << step << ", guess " << guess << ", hit at " << at;
      }
    w.step(10);  // the ball falls across some rays
  }
  EXPECT_GT(hits, 20);
  EXPECT_GT(misses, 5);
}

}  // namespace
