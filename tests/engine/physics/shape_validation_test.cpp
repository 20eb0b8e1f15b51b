// Malformed shapes never reach Box2D (which aborts on several of them). In scene data a bad shape refuses the scene
// with the file, the JSON path and the reason; one that only collapses under its object's scale is a clear error
// naming the object and the reason, said once, and that collider stays out of the simulation while the rest runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "physics_fixture.hpp"

namespace {

// Builds a scene around one component under test. It sits at holder/bad, and holder is the first
// object, so its JSON path is /objects/0/children/0/components/0, which the tests look for in the
// messages. `objectKeys` is pasted straight after the name, so text that isn't empty must start
// with its own comma. The ball and floor stand at x = 5, clear of the shapes tested near the
// origin.
std::string withBad(const std::string& component, const std::string& objectKeys = "") {
  return phys_test::scene(R"({"name":"holder","children":[{"name":"bad")" + objectKeys + R"(,"components":[)" +
                              component + R"(]}]},
      {"name":"ball","position":[5,2],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D"}]},
      {"name":"floor","position":[5,0],"components":[{"type":"BoxCollider2D","size":[4,1]}]})",
                          R"({"gravity":[0,-9.81]})");
}

// The search resumes one character after each match starts, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST(PhysicsShapes, MalformedShapesAreClearErrors) {
  struct Case {
    const char* component;
    const char* objectKeys;
    const char* error;  // "" for a good shape
  };
  // A row with an error and no object keys is bad by itself and must stop the load; a row with
  // both is bad only once scaled. The five-pointed star turns the same way at every corner, so a
  // test of turn direction alone would take it for convex; hence its separate "crosses itself"
  // error. The last row shows that a mirroring scale is accepted.
  const Case cases[] = {
      {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0]]})", "", "a polygon needs 3 to 8 points, got 2"},
      {R"({"type":"PolygonCollider2D","points":[]})", "", "got 0"},
      {R"({"type":"PolygonCollider2D","points":[[1,0],[0.7,0.7],[0,1],[-0.7,0.7],[-1,0],[-0.7,-0.7],[0,-1],[0.7,-0.7],[0.9,-0.3]]})",
       "", "got 9"},
      {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[2,0]]})", "", "collinear"},
      {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[2,0],[1,1]]})", "", "collinear"},
      {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[1,0],[0,1]]})", "", "points 1 and 2 coincide"},
      {R"({"type":"PolygonCollider2D","points":[[0,0],[2,0],[1,0.5],[2,2],[0,2]]})", "", "not convex"},
      {R"({"type":"PolygonCollider2D","points":[[0,0],[1,1],[1,0],[0,1]]})", "", "not convex"},
      {R"({"type":"PolygonCollider2D","points":[[0,1],[0.59,-0.81],[-0.95,0.31],[0.95,0.31],[-0.59,-0.81]]})", "",
       "crosses itself"},
      {R"({"type":"BoxCollider2D","size":[0,1]})", "", "size must be positive"},
      {R"({"type":"BoxCollider2D","size":[-1,1]})", "", "size must be positive"},
      {R"({"type":"BoxCollider2D","size":[1,1]})", R"(,"scale":[0,1])", "collapses under the scale"},
      {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[0,1]]})", R"(,"scale":[1,0.001])", "collapse under the scale"},
      {R"({"type":"CircleCollider2D","radius":0})", "", "radius must be positive"},
      {R"({"type":"CircleCollider2D","radius":-2})", "", "radius must be positive"},
      {R"({"type":"CircleCollider2D","radius":1})", R"(,"scale":0)", "collapses under the scale"},
      {R"({"type":"EdgeCollider2D","points":[[0,0]]})", "", "an edge needs at least 2 points, got 1"},
      {R"({"type":"EdgeCollider2D","points":[[0,0],[1,0],[1,0],[2,0]]})", "", "points 1 and 2 coincide"},
      {R"({"type":"EdgeCollider2D","loop":true,"points":[[0,0],[1,0]]})", "", "a loop needs at least 3 points"},
      {R"({"type":"EdgeCollider2D","loop":true,"points":[[0,0],[1,0],[1,1],[0,0]]})", "", "repeats the first"},
      // Good ones, so the checks are known to let shapes through.
      {R"({"type":"PolygonCollider2D","points":[[0,0],[0,1],[1,0]]})", "", ""},
      {R"({"type":"PolygonCollider2D","points":[[1,0],[0.7,0.7],[0,1],[-0.7,0.7],[-1,0],[-0.7,-0.7],[0,-1],[0.7,-0.7]]})",
       "", ""},
      {R"({"type":"BoxCollider2D","size":[0.01,3]})", "", ""},
      {R"({"type":"CircleCollider2D","radius":0.01})", "", ""},
      {R"({"type":"EdgeCollider2D","points":[[0,0],[1,0],[1,1]]})", "", ""},
      {R"({"type":"EdgeCollider2D","loop":true,"points":[[0,0],[1,0],[1,1]]})", R"(,"scale":[-1,1])", ""},
  };
  for (const Case& c : cases) {
    // One operand of + must be a std::string, since two C strings can't be added.
    SCOPED_TRACE(c.component + std::string(c.objectKeys));
    phys_test::World w(withBad(c.component, c.objectKeys));
    // Both tests read the first character, which is the terminator when the string is empty.
    if (*c.error && !*c.objectKeys) {
      EXPECT_FALSE(w.loaded());
      std::string e = w.errors();
      EXPECT_NE(e.find("S.json"), std::string::npos) << e;
      EXPECT_NE(e.find("/objects/0/children/0/components/0"), std::string::npos) << e;
      EXPECT_NE(e.find(c.error), std::string::npos) << e;
      // The checks below need a loaded scene.
      continue;
    }
    ASSERT_TRUE(w.loaded()) << w.errors();
    // 60 steps of 20 ms make 1.2 s. The ball needs about 0.45 s to fall from y = 2 to y = 1, so it
    // has time to settle, and an error repeated on each step would show up in the counts below.
    w.step(60);
    auto* col = w.get<ke::Collider2D>("holder/bad");
    ASSERT_NE(col, nullptr);
    std::string errors = w.errors();
    if (*c.error) {
      EXPECT_EQ(count(errors, c.error), 1u) << errors;
      EXPECT_EQ(count(errors, "\"holder/bad\""), 1u) << errors;
      EXPECT_NE(errors.find("left out of the simulation"), std::string::npos) << errors;
      EXPECT_FALSE(col->simulated());
    } else {
      // `errors()` joins the whole log, so a good shape must leave no line there at all.
      EXPECT_EQ(errors, "");
      EXPECT_TRUE(col->simulated());
    }
    // The rest of the scene runs: the ball has landed on the floor.
    EXPECT_NEAR(w.obj("ball")->position().y, 1.0f, 0.05f);
  }
}

TEST(PhysicsShapes, AWrongBodyTypeRefusesTheScene) {
  phys_test::World w(phys_test::scene(R"({"name":"b","components":[{"type":"Rigidbody2D","bodyType":"floaty"}]})"));
  EXPECT_FALSE(w.loaded());
  std::string e = w.errors();
  EXPECT_NE(e.find("S.json"), std::string::npos) << e;
  // Here the path goes on to the key itself, not just the component.
  EXPECT_NE(e.find("/objects/0/components/0/bodyType"), std::string::npos) << e;
  EXPECT_NE(e.find(R"("dynamic", "kinematic", "static")"), std::string::npos) << e;
}

TEST(PhysicsShapes, ShapesSetInCodeAreCheckedAndRecoverWhenFixed) {
  phys_test::World w(withBad(R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[0,1]]})"));
  ASSERT_TRUE(w.loaded());
  auto* poly = w.get<ke::PolygonCollider2D>("holder/bad");
  w.step();
  ASSERT_TRUE(poly->simulated());
  float nan = std::numeric_limits<float>::quiet_NaN();
  // Every ordered comparison with NaN is false, so range checks alone can let it through.
  poly->points[1] = {nan, 0};
  poly->shapeChanged();  // code that writes a shape says so
  // Five steps with the same bad shape must still give a single report.
  w.step(5);
  EXPECT_FALSE(poly->simulated());
  EXPECT_EQ(count(w.errors(), "point 1 is not a finite number"), 1u) << w.errors();
  poly->points[1] = {2, 0};
  poly->shapeChanged();
  w.step();
  EXPECT_TRUE(poly->simulated());
  // The point tells the new triangle from the old one. With the corner at x = 2 the slanted side
  // is x/2 + y = 1, and 0.75 + 0.1 lies inside; with the corner at x = 1 it was x + y = 1, and 1.6
  // lies outside.
  EXPECT_EQ(w.physics().overlapPoint({1.5f, 0.1f}).size(), 1u);
  // A bad mass is reported and replaced, not handed to Box2D.
  auto* rb = w.get<ke::Rigidbody2D>("ball");
  // Unlike the points above, the mass is written with no call to announce it; the following steps
  // must notice by themselves.
  rb->mass = -1;
  w.step(3);
  EXPECT_EQ(count(w.errors(), "mass -1.000000 is out of range"), 1u) << w.errors();
}

}  // namespace
