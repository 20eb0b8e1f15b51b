// The hazard contract: a Deadly component wins, a "Death" object without one falls back to its name's rule.
#include <gtest/gtest.h>

#include "core/Deadly.hpp"
#include "engine/world.hpp"
#include "support/game_fixture.hpp"

using namespace kestrel;

// One scene covers the combinations, and each object is asked both questions. "scie 2" and "scie
// 3" carry the same tag, but the component on the second replaces the name's rule with its own {1,
// Destroy}. "beam" has no tag and is deadly through its component alone, with that component's
// defaults.
TEST(Deadly, TheComponentWinsAndNamesAreTheFallback) {
  test::GameFixture g;
  g.addScene("D", R"({"format":1,"objects":[
    {"name":"scie 2","tag":"Death"},
    {"name":"scie 3","tag":"Death","components":[{"type":"Deadly","shieldNeeded":1,"onAbsorb":"destroy"}]},
    {"name":"beam","components":[{"type":"Deadly"}]},
    {"name":"mine1","children":[{"name":"part","tag":"Death"}]},
    {"name":"wall","tag":"Death"},
    {"name":"bulletEnemy"}]})");
  ke::Engine& e = g.boot();
  ASSERT_TRUE(g.load("D")) << g.logText();
  struct Case {
    const char* path;
    bool deadly;
    DeadlyRule rule;
  } cases[] = {
      {"scie 2", true, {3, OnAbsorb::Deactivate}},
      {"scie 3", true, {1, OnAbsorb::Destroy}},
      {"beam", true, {0, OnAbsorb::Deactivate}},
      {"mine1/part", true, {4, OnAbsorb::Deactivate}},
      {"wall", true, {0, OnAbsorb::Deactivate}},
      {"bulletEnemy", false, {2, OnAbsorb::Destroy}},  // the name has a rule, but untagged it never touches the craft
  };
  for (const Case& c : cases) {
    // The lookup takes a slash-separated path, which is how the tagged child under "mine1" is
    // reached.
    const ke::GameObject* o = e.world().findPath(c.path);
    ASSERT_NE(o, nullptr) << c.path;
    EXPECT_EQ(isDeadly(*o), c.deadly) << c.path;
    EXPECT_EQ(deadlyRuleOf(*o), c.rule) << c.path;
  }
}

// Each scene holds a single bad value, a negative shield count or an unknown onAbsorb word, so a
// refused load can be put down to that value.
TEST(Deadly, ABadRuleRefusesTheScene) {
  test::GameFixture g;
  g.addScene("D", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Deadly","shieldNeeded":-1}]}]})");
  g.addScene("E", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Deadly","onAbsorb":"explode"}]}]})");
  g.boot();
  EXPECT_FALSE(g.load("D"));
  EXPECT_GE(g.logCount("shieldNeeded"), 1) << g.logText();
  EXPECT_FALSE(g.load("E"));
  // The message must list the accepted words, not just reject "explode".
  EXPECT_GE(g.logCount("\"deactivate\", \"destroy\""), 1) << g.logText();
}
