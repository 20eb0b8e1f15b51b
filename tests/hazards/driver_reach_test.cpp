// Every staging component through the headless driver: its fields read and written, its operations called.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "stage_fixture.hpp"

using nlohmann::json;
using kestrel::test::stage::Stage;

TEST(StagingThroughTheDriver, FieldsAndOperationsAreReachable) {
  // The objects also serve each other as references: Crate names the disabled master, Zone and
  // Wrap point at Fx, and Wall builds into Box. Fx lives 30 seconds, and 40 once the table below
  // has run, so it outlasts the test.
  Stage s(R"({"name":"master","components":[{"type":"lvMaster","enabled":false}]},
    {"name":"Blob","components":[{"type":"CircleCollider2D","radius":0.5},
      {"type":"blobScript","FromTo":[1,2],"min":0.5,"max":1,"edgeSensibility":0.01}]},
    {"name":"Spawner","components":[{"type":"spawnOnPlayerEntry","obj":{"name":"drop"},"t":0}]},
    {"name":"Crate","position":[4,1],"components":[{"type":"replaceAfterDeath","master":"master"}]},
    {"name":"Fx","components":[{"type":"destroyAfterTime","t":30}]},
    {"name":"Jet","components":[{"type":"ParticleSystem","collision":true},{"type":"particleHitDeath"}]},
    {"name":"Trap","components":[{"type":"Animator","states":[{"name":"a"}]},{"type":"picScript","anim":"Trap","trig":"go"}]},
    {"name":"Zone","components":[{"type":"onTriggerActivate","objactive":"Fx","condition":2}]},
    {"name":"Field","components":[{"type":"asteroidField","asteroid":"asteroid","num":3,"sprites":["shape/rock2"]}]},
    {"name":"Wrap","components":[{"type":"movingField","height":"Fx"}]},
    {"name":"Box"},
    {"name":"Wall","components":[{"type":"Rectangles","square":{"name":"p"},"par":"Box","curve":[[0,1],[1,2]],
      "killing":[{"start":1,"finish":3}]}]})");
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  kestrel::Driver d(*s.e);
  // Sends one command as JSON text and parses the reply, as an outside client would. A refused
  // command fails the test with both texts shown but doesn't stop it; the caller then gets null
  // when the reply has no value.
  auto ask = [&](json line) {
    json a = json::parse(d.handle(line.dump()));
    EXPECT_TRUE(a.value("ok", false)) << line.dump() << " -> " << a.dump();
    return a.value("value", json());
  };
  // Each row is one field and the value to write to it. The fractions used, such as 2.5 and 0.25,
  // are exact in binary, so they compare equal even after passing through a float. The rows also
  // prepare the operations further down, which rely on the values left here.
  struct Field {
    const char* object;
    const char* type;
    const char* field;
    json value;
  } fields[] = {
      {"Blob", "blobScript", "FromTo", {2, 4}},       {"Blob", "blobScript", "speed", 2.5},
      {"Blob", "blobScript", "force", 120.0},         {"Blob", "blobScript", "cool", true},
      {"Spawner", "spawnOnPlayerEntry", "t", 1.5},    {"Spawner", "spawnOnPlayerEntry", "already", true},
      {"Crate", "replaceAfterDeath", "originPos", {1, 2, 0}},
      {"Fx", "destroyAfterTime", "t", 40.0},          {"Trap", "picScript", "trig", "go"},
      {"Trap", "picScript", "has", true},             {"Zone", "onTriggerActivate", "condition", 5},
      {"Field", "asteroidField", "num", 4},           {"Field", "asteroidField", "scale", {3, 2}},
      {"Field", "asteroidField", "rdmRot", false},    {"Field", "asteroidField", "sprites", {"shape/rock1"}},
      {"Field", "asteroidField", "rdmScale", 0.25},   {"Field", "asteroidField", "alpha", 0.5},
      {"Wrap", "movingField", "x", true},             {"Wall", "Rectangles", "number", 3.5},
      {"Wall", "Rectangles", "largeur", 6.0},         {"Wall", "Rectangles", "widthmult", 0.5},
      {"Wall", "Rectangles", "heightMultiplier", 2.0}, {"Wall", "Rectangles", "invert", true},
      {"Wall", "Rectangles", "emerge", true},
      {"Wall", "Rectangles", "killing", json::array({{{"start", 5}, {"finish", 9}}})},
      {"Wall", "Rectangles", "curve", json::array({{0.0, 1.0}, {1.0, 0.5}})},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(std::string(f.object) + "." + f.field);
    // Writing first and reading back through a separate command shows that the value reached the
    // component, since most rows differ from what the scene gave.
    ask({{"cmd", "set"}, {"object", f.object}, {"component", f.type}, {"field", f.field}, {"value", f.value}});
    EXPECT_EQ(ask({{"cmd", "get"}, {"object", f.object}, {"component", f.type}, {"field", f.field}}), f.value);
  }
  // References read back as ids.
  EXPECT_TRUE(ask({{"cmd", "get"}, {"object", "Zone"}, {"component", "onTriggerActivate"}, {"field", "objactive"}}).is_string());

  // Operations.
  ask({{"cmd", "call"}, {"object", "Trap"}, {"component", "picScript"}, {"method", "resethas"}, {"args", json::array()}});
  // The table left this field true, so false can only come from the call.
  EXPECT_EQ(ask({{"cmd", "get"}, {"object", "Trap"}, {"component", "picScript"}, {"field", "has"}}), false);
  // No component is named here, unlike the call above; the method is found from the object alone.
  ask({{"cmd", "call"}, {"object", "Field"}, {"method", "rebuild"}, {"args", json::array()}});
  // The scene asked for 3 copies and the table raised num to 4, so 4 children show that the
  // rebuild used the new value.
  EXPECT_EQ(s.at("Field")->childCount(), 4);
  ask({{"cmd", "call"}, {"object", "Wall"}, {"method", "rebuild"}, {"args", json::array()}});
  EXPECT_EQ(s.at("Box")->childCount(), 4);  // 3.5 pieces: indices 0 to 3
  ask({{"cmd", "call"}, {"object", "Crate"}, {"method", "check"}, {"args", json::array()}});
  // An object is passed as an argument by its id with a # in front, and the id is known only at
  // run time.
  const std::string fx = "#" + std::to_string(s.at("Fx")->id());
  // The table has already set the spawner's flag to true, yet the direct call must still spawn.
  ask({{"cmd", "call"}, {"object", "Spawner"}, {"method", "Spawn"}, {"args", json::array({fx})}});
  s.g.seconds(1.4f);  // its t was set to 1.5 above
  EXPECT_EQ(s.e->world().find("drop"), nullptr);
  // This brings the wait to 1.6 seconds, just past the delay of 1.5. Checking at 1.4 and again
  // here catches both a drop that ignores the delay and one that never comes.
  s.g.seconds(0.2f);
  EXPECT_NE(s.e->world().find("drop"), nullptr);
}
