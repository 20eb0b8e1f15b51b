// Asteroid fields (scatter from the seeded random source, wrap zones) and generated walls of rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/render/sprite_renderer.hpp"
#include "hazards/Rectangles.hpp"
#include "hazards/asteroidField.hpp"
#include "player/PlayerScript.hpp"
#include "stage_fixture.hpp"

using namespace kestrel;
using kestrel::test::stage::probe;
using kestrel::test::stage::Stage;

namespace {

std::string field(int num, const std::string& extra = "", const char* tpl = "asteroid") {
  return R"({"name":"Field","position":[10,2],"components":[{"type":"asteroidField","asteroid":")" + std::string(tpl) +
         R"(","refresh":true,"scale":[8,4],"num":)" + std::to_string(num) +
         R"(,"sprites":["shape/rock1","shape/rock2","shape/rock3"],"rdmScale":0.5,"alpha":0.25)" + extra + "}]}";
}

using Rock = std::tuple<float, float, float, float, std::string>;  // x, y, turn, scale, sprite
std::vector<Rock> rocks(Stage& s) {
  std::vector<Rock> out;
  for (ke::GameObject* a : s.at("Field")->children()) {
    const ke::Vec3 p = a->position();
    out.emplace_back(p.x, p.y, a->localRotation().zDegrees(), a->localScale().x,
                     a->child(1)->get<ke::SpriteRenderer>()->sprite);
  }
  return out;
}

}  // namespace

TEST(AsteroidField, ScattersInsideItsRectangleWithRandomLookTurnAndSize) {
  Stage s(field(200));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  auto* f = s.comp<asteroidField>("Field");
  EXPECT_FALSE(f->refresh);
  ASSERT_EQ(s.at("Field")->childCount(), 200);
  std::set<std::string> sprites;
  std::set<int> turns;
  float minG = 1, maxG = 0;
  for (ke::GameObject* a : s.at("Field")->children()) {
    const ke::Vec3 p = a->position();
    EXPECT_LE(std::fabs(p.x - 10), 4.0f + 1e-4f);  // scale (8, 4) centred on the field
    EXPECT_LE(std::fabs(p.y - 2), 2.0f + 1e-4f);
    const float turn = a->localRotation().zDegrees();
    EXPECT_NEAR(turn, std::round(turn), 1e-2f);  // whole degrees
    turns.insert(int(std::lround(turn)) % 360);
    const float g = a->localScale().x - 1;
    EXPECT_FLOAT_EQ(a->localScale().x, a->localScale().y);
    minG = std::min(minG, g);
    maxG = std::max(maxG, g);
    auto* sr = a->child(1)->get<ke::SpriteRenderer>();
    sprites.insert(sr->sprite);
    EXPECT_FLOAT_EQ(sr->color.a, 0.75f);
  }
  EXPECT_EQ(sprites.size(), 3u);
  EXPECT_GT(turns.size(), 100u);
  EXPECT_GE(minG, 0);
  EXPECT_LE(maxG, 0.5f);
  EXPECT_GT(maxG - minG, 0.4f);

  // A new request throws the old copies away at once and makes a new field.
  f->refresh = true;
  s.g.frames(1);
  int live = 0;
  for (ke::GameObject* a : s.at("Field")->children()) live += !a->pendingDestroy();
  EXPECT_EQ(live, 200);
  EXPECT_EQ(s.at("Field")->childCount(), 200);
}

TEST(AsteroidField, OneSeedOneField) {
  auto make = [](uint64_t seed) {
    Stage s(field(60, R"(,"rdmRot":true)"), "Stage", seed);
    s.g.frames(1);
    return rocks(s);
  };
  EXPECT_EQ(make(7), make(7));
  EXPECT_NE(make(7), make(8));
  // Without a random turn the copies keep the template's.
  Stage s(field(20, R"(,"rdmRot":false)"));
  s.g.frames(1);
  for (ke::GameObject* a : s.at("Field")->children()) EXPECT_NEAR(a->localRotation().zDegrees(), 0, 1e-3f);
}

TEST(AsteroidField, BadValuesFailTheLoadOrBuildNothing) {
  struct Case {
    std::string obj;
    const char* error;  // empty: loads
  } cases[] = {
      {R"({"name":"Field","components":[{"type":"asteroidField","asteroid":"asteroid","num":3,"sprites":[]}]})",
       "sprites: the list of sprites to choose from is empty"},
      {R"({"name":"Field","components":[{"type":"asteroidField","asteroid":"asteroid","num":-1,"sprites":["shape/rock1"]}]})",
       "num must be 0 to"},
      {R"({"name":"Field","components":[{"type":"asteroidField","refresh":true,"num":3,"sprites":["shape/rock1"]}]})",
       "asteroid: no template"},
      {R"({"name":"Field","components":[{"type":"asteroidField","asteroid":"nosuchrock","num":3,"sprites":["a"]}]})",
       "nosuchrock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obj);
    Stage s(c.obj);
    EXPECT_FALSE(s.loaded);
    EXPECT_GE(s.g.logCount(c.error), 1) << s.g.logText();
  }
  {  // An empty field is no error: nothing is made.
    Stage s(field(0));
    ASSERT_TRUE(s.loaded);
    s.g.frames(2);
    EXPECT_EQ(s.at("Field")->childCount(), 0);
  }
  {  // A template without the varied child: the copies are placed, the look is left, the fault is logged once.
    Stage s(R"({"name":"Field","components":[{"type":"asteroidField","asteroid":{"name":"bare"},"refresh":true,
                "num":5,"scale":[4,4],"sprites":["shape/rock1"]}]})");
    ASSERT_TRUE(s.loaded) << s.g.logText();
    s.g.frames(2);
    EXPECT_EQ(s.at("Field")->childCount(), 5);
    EXPECT_EQ(s.g.logCount("has no SpriteRenderer on its child 1"), 1) << s.g.logText();
  }
}

TEST(WrapZone, SendsTaggedAsteroidsBackToTheStartLine) {
  // Rocks drift down into a zone below; tagged ones come back to the line through Top, the other passes.
  const std::string rock = R"({"name":"NAME","position":[X,-1],"components":[
        {"type":"Rigidbody2D","gravityScale":0,"linearDrag":0}],"children":[
        {"name":"Core","tag":"TAG","components":[{"type":"CircleCollider2D","isTrigger":true,"radius":0.2}]}]})";
  auto rockAt = [&](const char* name, float x, const char* tag) {
    std::string r = rock;
    r.replace(r.find("NAME"), 4, name);
    r.replace(r.find("X"), 1, std::to_string(x));
    r.replace(r.find("TAG"), 3, tag);
    return r;
  };
  Stage s(rockAt("A", -2, "Asteroid") + "," + rockAt("B", 2, "Untagged") + R"(,
    {"name":"Top","position":[50,9]},
    {"name":"Wrap","position":[0,-5],"components":[{"type":"BoxCollider2D","isTrigger":true,"size":[20,1]},
      {"type":"movingField","height":"Top"}]},
    {"name":"Side","position":[30,20],"components":[{"type":"BoxCollider2D","isTrigger":true,"size":[1,20]},
      {"type":"movingField","height":"Top","x":true}]})");
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  s.body("A").setVelocity({0, -5});
  s.body("B").setVelocity({0, -5});
  ASSERT_TRUE(s.g.framesUntil([&] { return s.at("A")->position().y > 5; }, 120));
  EXPECT_NEAR(s.at("A")->position().x, -2, 1e-3f);  // same x, the line's y
  EXPECT_NEAR(s.at("A")->position().y, 9, 0.2f);
  EXPECT_LT(s.body("A").velocity().y, -4.9f);       // it keeps falling
  s.g.seconds(0.5f);
  EXPECT_LT(s.at("B")->position().y, -6);           // untagged: passes through
  // Along x: the line's x, the same y.
  s.at("A")->setPosition({25, 20.5f, 0});
  s.body("A").setVelocity({8, 0});
  ASSERT_TRUE(s.g.framesUntil([&] { return s.at("A")->position().x > 40; }, 120));
  EXPECT_NEAR(s.at("A")->position().y, 20.5f, 1e-3f);
}

namespace {

std::string wall(const std::string& fields, float x = 0, float rot = 0) {
  return R"({"name":"Box","position":[3,3]},{"name":"Builder","position":[)" + std::to_string(x) +
         R"(,0],"rotation":)" + std::to_string(rot) +
         R"(,"components":[{"type":"Rectangles","square":{"name":"block"},"killSquare":{"name":"squarekilling"},
          "par":"Box","refresh":true,"curve":[[0,1],[1,3]])" + fields + "}]}";
}

std::vector<ke::GameObject*> pieces(Stage& s) {
  std::vector<ke::GameObject*> out;
  for (ke::GameObject* c : s.at("Box")->children())
    if (!c->pendingDestroy()) out.push_back(c);
  return out;
}

}  // namespace

TEST(GeneratedWall, PiecesFollowTheCurveAlongTheWall) {
  struct Case {
    float number;
    int pieces;
  } cases[] = {{5, 5}, {5.5f, 6}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Stage s(wall(R"(,"largeur":10,"heightMultiplier":2,"widthmult":0.5,"number":)" + std::to_string(c.number), 4));
    ASSERT_TRUE(s.loaded) << s.g.logText();
    s.g.frames(1);
    EXPECT_FALSE(s.at("Builder")->activeSelf());  // it builds once, in its first frame
    std::vector<ke::GameObject*> p = pieces(s);
    ASSERT_EQ(int(p.size()), c.pieces);
    const float spacing = 10 / c.number;
    for (int i = 0; i < c.pieces; ++i) {
      const float t = float(i) / c.number;
      EXPECT_NEAR(p[size_t(i)]->position().x, 4 - 5 + spacing * float(i), 1e-4f) << i;
      EXPECT_NEAR(p[size_t(i)]->position().y, 0, 1e-4f);
      EXPECT_NEAR(p[size_t(i)]->localScale().y, (1 + 2 * t) * 2, 1e-4f) << i;  // curve(t) x heightMultiplier
      EXPECT_FLOAT_EQ(p[size_t(i)]->localScale().x, 0.5f);
    }
    // The container sits at the middle of its pieces.
    float mx = 0;
    for (auto* q : p) mx += q->position().x;
    EXPECT_NEAR(s.at("Box")->position().x, mx / float(p.size()), 1e-4f);
  }
}

TEST(GeneratedWall, KillingRangesAreOpenAndInvertKeepsTheLiftOfTheUpright) {
  Stage s(wall(R"(,"largeur":10,"number":8,"emerge":true,"invert":true,"heightMultiplier":4,
                 "killing":[{"start":2,"finish":5},{"start":6,"finish":6}])"));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  std::vector<ke::GameObject*> p = pieces(s);
  ASSERT_EQ(p.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(p[size_t(i)]->name, (i == 3 || i == 4) ? "squarekilling" : "block") << i;
    const float h = (1 + 2 * float(i) / 8) * 4;  // the upright height
    EXPECT_NEAR(p[size_t(i)]->localScale().y, 4 - h, 1e-4f) << i;
    EXPECT_NEAR(p[size_t(i)]->position().y, h / 6.26f, 1e-4f) << i;
  }
}

TEST(GeneratedWall, TheWallTurnsAboutItsCentreAndRebuildsOnRequest) {
  Stage s(wall(R"(,"largeur":4,"number":4,"curve":[[0,1]])", 2, 90));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  std::vector<ke::GameObject*> p = pieces(s);
  ASSERT_EQ(p.size(), 4u);
  // Built along x from x = 0 to 3, centred at 1.5, then turned a quarter about that centre: a column.
  EXPECT_NEAR(s.at("Box")->position().x, 1.5f, 1e-4f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(p[size_t(i)]->position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(p[size_t(i)]->position().y, float(i) - 1.5f, 1e-3f);
  }
  // Asked again (the builder is off, so through the operation): the old pieces go at once.
  s.at("Builder")->get<Rectangles>()->rebuild();
  EXPECT_EQ(pieces(s).size(), 4u);
  EXPECT_EQ(s.at("Box")->childCount(), 4);
}

TEST(GeneratedWall, BadValuesFailTheLoadOrBuildNothing) {
  {  // No pieces: the container is left where it was.
    Stage s(wall(R"(,"number":0)"));
    ASSERT_TRUE(s.loaded);
    s.g.frames(1);
    EXPECT_TRUE(pieces(s).empty());
    EXPECT_NEAR(s.at("Box")->position().x, 3, 1e-5f);
    Stage n(wall(R"(,"number":-3)"));
    n.g.frames(1);
    EXPECT_TRUE(pieces(n).empty());
  }
  struct Case {
    std::string fields;
    const char* error;
  } cases[] = {
      {R"(,"curve":[])", "curve: no points"},
      {R"(,"number":1e9)", "number must be at most"},
      {R"(,"killSquare":null,"killing":[{"start":0,"finish":3}])", "killSquare: no template"},
      {R"(,"curve":[[0]])", "curve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Stage s(wall(c.fields));
    EXPECT_FALSE(s.loaded);
    EXPECT_GE(s.g.logCount(c.error), 1) << s.g.logText();
  }
  {  // No container: logged, nothing built.
    Stage s(R"({"name":"Builder","components":[{"type":"Rectangles","square":{"name":"block"},"refresh":true,
                "curve":[[0,1]]}]})");
    ASSERT_TRUE(s.loaded);
    s.g.frames(1);
    EXPECT_EQ(s.g.logCount("no container"), 1) << s.g.logText();
  }
}

TEST(GeneratedWall, TheGameTemplatesKillWhereDeadlyAndStopTheCraftElsewhere) {
  // The real craft flies into a wall of the game's pieces: a plain block first, then a deadly one.
  kestrel::test::GameFixture g;
  g.addScene("Stage", kestrel::test::stage::scene(R"(
    {"name":"master","components":[{"type":"lvMaster","enabled":false}]},
    {"template":"player","name":"craft","position":[0,0]},
    {"name":"Box"},
    {"name":"Builder","position":[4,0],"components":[{"type":"Rectangles","square":"wallBlock",
      "killSquare":"squarekilling","par":"Box","refresh":true,"curve":[[0,3]],"largeur":2,"number":2,
      "killing":[{"start":0,"finish":2}]}]})"));
  ke::Engine& e = g.boot();
  e.store().setInt("skin0", 1);
  ASSERT_TRUE(g.load("Stage")) << g.logText();
  auto* ps = e.world().find("craft")->get<PlayerScript>();
  ps->startPlayer();
  g.frames(1);
  std::vector<ke::GameObject*> p;
  for (auto* c : e.world().findPath("Box")->children()) p.push_back(c);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]->name, "wallBlock");
  EXPECT_EQ(p[1]->name, "squarekilling");
  EXPECT_EQ(p[1]->tag, "Death");
  // The plain block (x = 3) is solid: the craft bumps it and is counted, and lives.
  ASSERT_TRUE(g.framesUntil([&] { return ps->collisionCount > 0; }, 180));
  EXPECT_FALSE(ps->dead);
  // Lifted over it, the craft meets the deadly block behind.
  p[0]->setActive(false);
  ASSERT_TRUE(g.framesUntil([&] { return ps->dead; }, 180));
  EXPECT_GT(ps->gameObject().position().x, 3.2f);
}
