// The shipped data: the moving hazards' templates load and read as deadly where they kill, the gallery's baked
// line lies where it is drawn, and the components answer the headless driver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "hazards/lineeditor.hpp"
#include "support/game_fixture.hpp"

using nlohmann::json;

// No frames are asked for after the load, so the line and edge are compared as the scene data
// leaves them, before a run could rebuild them.
TEST(MovingHazardData, GalleryLoadsAndBakedLinesLieOnTheirDrawing) {
  kestrel::test::GameFixture g;
  ke::Engine& e = g.boot();
  ASSERT_TRUE(g.load("HazardGallery")) << g.logText();
  int lines = 0, blades = 0;
  for (auto& o : e.world().objects()) {
    // A blade is picked by the substring "scie" plus a collider; an object that has the name but
    // no collider is passed over.
    if (o->name.find("scie") != std::string::npos && o->get<ke::Collider2D>()) {
      ++blades;
      EXPECT_EQ(o->tag, "Death") << o->path();
      EXPECT_TRUE(o->get<ke::Collider2D>()->isTrigger) << o->path();
    }
    if (!o->get<kestrel::lineeditor>()) continue;
    ++lines;
    auto* line = o->get<ke::LineRenderer>();
    auto* edge = o->get<ke::EdgeCollider2D>();
    ASSERT_TRUE(line && edge) << o->path();
    // Child i, line point i and edge point i are compared as a triple below, so unequal counts end
    // the test before the loop can index past the shorter list.
    ASSERT_EQ(line->positions.size(), size_t(o->childCount())) << o->path();
    ASSERT_EQ(edge->points.size(), line->positions.size()) << o->path();
    for (size_t i = 0; i < edge->points.size(); ++i) {
      // Edge points are local to their object while the line's positions are in world space, so
      // each one is transformed before comparing.
      ke::Vec3 world = o->transformPoint(edge->points[i]);
      EXPECT_NEAR(world.x, line->positions[i].x, 1e-3f) << o->path() << " point " << i;
      EXPECT_NEAR(world.y, line->positions[i].y, 1e-3f) << o->path() << " point " << i;
      EXPECT_NEAR(o->child(int(i))->position().x, line->positions[i].x, 1e-3f) << o->path() << " point " << i;
    }
  }
  // The checks above sit inside filters, so a scene with no match would pass them all; these
  // minimums rule that out.
  EXPECT_GE(lines, 1);
  EXPECT_GE(blades, 2);
}

TEST(MovingHazardData, FieldsAndOperationsThroughTheDriver) {
  kestrel::test::GameFixture g;
  ke::Engine& e = g.boot();
  g.addScene("D", R"({"format":1,"settings":{"gravity":[0,0]},"objects":[
    {"template":"sawTrack","name":"Saw"}, {"template":"rotatingBar","name":"Bar"},
    {"template":"shuttleBlock","name":"Shuttle"}, {"template":"floatingBlock","name":"Float"},
    {"template":"looseRock","name":"Rock"}, {"template":"breakableWall","name":"Wall"},
    {"template":"sawCircle","name":"Ring"}]})");
  ASSERT_TRUE(g.load("D")) << g.logText();
  g.frames(2);
  kestrel::Driver d(e);
  auto ask = [&](json line) { return json::parse(d.handle(line.dump())); };
  json r = ask({{"cmd", "get"}, {"object", "Saw"}, {"component", "movingSaw"}, {"field", "goal"}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  // Read before the call, since setgoal flips the goal's sign: a goal x of 2 must read back as -2.
  // No frame runs in between, so the saw cannot turn by itself and flip it again.
  float gx = r["value"][0];
  EXPECT_TRUE(ask({{"cmd", "call"}, {"object", "Saw"}, {"component", "movingSaw"}, {"method", "setgoal"},
                   {"args", json::array()}})["ok"].get<bool>());
  EXPECT_FLOAT_EQ(ask({{"cmd", "get"}, {"object", "Saw"}, {"component", "movingSaw"}, {"field", "goal"}})["value"][0]
                      .get<float>(), -gx);
  r = ask({{"cmd", "set"}, {"object", "Bar"}, {"component", "RotatingPlat"}, {"field", "angle"}, {"value", 30}});
  EXPECT_EQ(r["value"], 30) << r.dump();
  r = ask({{"cmd", "call"}, {"object", "Wall"}, {"component", "breakingWall"}, {"method", "shatter"},
           {"args", json::array()}});
  EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
  // Also asked without a frame in between, so shatter has to set the flag during the call itself.
  EXPECT_EQ(ask({{"cmd", "get"}, {"object", "Wall"}, {"component", "breakingWall"}, {"field", "has"}})["value"], true);
  // Exactly one object may carry each type, so another template in the scene with one of these
  // components breaks the count.
  for (const char* t : {"movingCircularSaw", "cubeDisplace", "floating", "rdmRotationOnStart"}) {
    json f = ask({{"cmd", "find"}, {"component", t}});
    EXPECT_EQ(f["objects"].size(), 1u) << t;
  }
  EXPECT_EQ(g.logCount("error"), 0) << g.logText();
}
