/*
 * Checks the level catalogue at three depths: the loader's lists built straight from levels.json,
 * the wording rule for a single objective, and the same lists read through the driver as JSON. A
 * level's objectives exist twice, as numeric pairs and as texts made for display, and the tests
 * hold the two to the same length and order. They also keep a missing list (null) apart from an
 * empty one. The first two tests build a loader without an engine; only the driver test boots the
 * game.
 */
#include <gtest/gtest.h>

#include <map>

#include "build_paths.hpp"
#include "app/driver.hpp"
#include "level/loadlevel.hpp"
#include "support/game_fixture.hpp"

namespace {

using kestrel::loadlevel;

// The objective texts every level must show, as the level designers wrote them.
const std::map<int, std::vector<std::string>>& expectedTexts() {
  // A level missing from this table is expected to have no texts at all, so leaving out a row is
  // itself an assertion. The order inside a row matters too, because the vectors are compared
  // element by element.
  static const std::map<int, std::vector<std::string>> t = {
      {2, {"Finish in 99999 seconds"}},
      {3, {"Finish in 20 seconds", "Finish in 17 seconds"}},
      {4, {"Finish in 17 seconds", "Collect Item 1"}},
      {5, {"Finish in 34 seconds", "Finish in 30 seconds", "Collect Item 1"}},
      {6, {"Finish in 18 seconds", "Collect Item 1", "Collect Item 2"}},
      {7, {"Finish in 17 seconds", "Collect Item 1", "Collide 0 time"}},
      {8, {"Finish in 17 seconds", "Brake less than 0.1 seconds"}},
      {9, {"Finish in 20 seconds", "Collect Item 1", "Finish in 25 seconds"}},
      {10, {"Finish in 20 seconds", "Brake less than 1.5 seconds", "Finish in 23 seconds"}},
      {11, {"Finish in 15 seconds", "Collect Item 1"}},
      {13, {"Finish in 23 seconds", "Finish in 25 seconds", "Collect Item 1"}},
      {14, {"Finish in 18 seconds", "Finish in 22 seconds", "Collect Item 1"}},
      {15, {"Finish in 34 seconds", "Brake less than 3 seconds", "Collect Item 1"}},
      {16, {"Finish in 47 seconds", "Collect Item 1"}},
      {17, {"Finish in 37 seconds", "Collide less than 10 times"}},
      {18, {"Finish in 22 seconds", "Shoot less than 2 times", "Collect Item 1"}},
      {19, {"Finish in 32 seconds", "Collect Item 1", "Collect Item 2"}},
      {20, {"Follow directions", "Follow directions", "Follow directions"}},
      {21, {"Finish in 23 seconds", "Collect Item 1", "Collect Item 2"}},
      {22, {"Finish in 32 seconds", "Shoot less than 1 time", "Collect Item 1"}},
      {23, {"Collect Item 1", "Finish in 27 seconds", "Brake less than 7 seconds"}},
      {24, {"Finish in 23 seconds", "Collect Item 1", "Collide less than 7 times"}},
      {25, {"Finish in 34 seconds", "Shoot less than 3 times"}},
      {26, {"Collect Item 1", "Collect Item 2", "Finish in 19 seconds"}},
      {27, {"Collect Item 1", "Finish in 25 seconds", "Collide less than 4 times"}},
      {28, {"Finish in 30 seconds", "Finish in 34 seconds", "Shoot less than 4 times"}},
      {29, {"Collect Item 1", "Finish in 23 seconds", "Shoot less than 2 times"}},
      {31, {"Finish in 34 seconds", "Finish in 37 seconds", "Collect Item 1"}},
      {32, {"Collect Item 1", "Collect Item 2", "Finish in 34 seconds"}},
      {33, {"Collect Item 1", "Collect Item 2", "Brake less than 3 seconds"}},
      {34, {"Finish in 45 seconds", "Finish in 42 seconds", "Brake less than 5 seconds"}},
  };
  return t;
}

// Returns a fresh loader by value, so no test sees another's changes. The catalogue has to go in
// before fillstrings(), which takes no argument and so has only the loader's own state to work
// from.
loadlevel builtLoader() {
  loadlevel l;
  l.buildCatalogue(kestrel::LevelCatalogue::load(std::filesystem::path(KESTREL_ASSETS) / "levels.json"));
  l.fillstrings();
  return l;
}

}  // namespace

TEST(Catalogue, EveryLevelShowsItsObjectiveTexts) {
  loadlevel l = builtLoader();
  // Both lists have a place for each level number from 0 to 99, whether or not that level has
  // objectives. These are assertions because the loop below relies on that range.
  ASSERT_EQ(l.objTpSc.size(), 100u);
  ASSERT_EQ(l.objectives.size(), 100u);
  int total = 0;
  for (int n = 0; n < 100; ++n) {
    auto it = expectedTexts().find(n);
    const auto* texts = l.objectivesOf(n);
    // The row is absent, so the accessor must give null rather than an empty list, and the count
    // must still be a plain 0.
    if (it == expectedTexts().end()) {
      EXPECT_EQ(texts, nullptr) << "level " << n << " has no objective texts";
      EXPECT_EQ(l.objectiveCount(n), 0) << "level " << n;
      continue;
    }
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(texts, nullptr) << "level " << n;
    EXPECT_EQ(*texts, it->second) << "level " << n;
    ASSERT_NE(l.pairsOf(n), nullptr);
    EXPECT_EQ(l.pairsOf(n)->size(), texts->size()) << "texts match pairs one to one, level " << n;
    total += int(texts->size());
  }
  // The loop compares catalogue and table level by level, so a row lost from both would pass
  // unnoticed. The fixed sum catches that: levels 2, 3 and 4 bring 1 + 2 + 2, and the rows up to
  // level 34 bring it to 84.
  EXPECT_EQ(total, 84);
}

TEST(Catalogue, LevelsWithoutObjectivesKeepTheirOwnShape) {
  loadlevel l = builtLoader();
  // Level 1 holds neither list; 12, 30 and 35 an empty pair list and no texts; 0 and 36..99 nothing.
  EXPECT_EQ(l.pairsOf(1), nullptr);
  // An empty pair list is a real object here, while the texts of the same level are null. Code
  // that tests only one of the two pointers would treat these levels differently.
  for (int n : {12, 30, 35}) {
    ASSERT_NE(l.pairsOf(n), nullptr) << n;
    EXPECT_TRUE(l.pairsOf(n)->empty()) << n;
    EXPECT_EQ(l.objectivesOf(n), nullptr) << n;
  }
  for (int n : {0, 36, 99}) EXPECT_EQ(l.pairsOf(n), nullptr) << n;
  // Numbers just outside 0 to 99 on either side give null instead of reading past the list.
  EXPECT_EQ(l.objectivesOf(-1), nullptr);
  EXPECT_EQ(l.objectivesOf(100), nullptr);
  // Values are read back by position.
  EXPECT_EQ(l.objectiveValue(10, 1), 15);
  // Positions count from 0, so this is level 23's third objective. The stored 70 is in tenths of a
  // second and is shown as "Brake less than 7 seconds".
  EXPECT_EQ(l.objectiveValue(23, 2), 70);
  // Level 23 has three objectives, so position 3 is one past the end and reads as 0.
  EXPECT_EQ(l.objectiveValue(23, 3), 0);
  // Level 1 has no list at all and still reads as 0, so a 0 alone doesn't tell whether an
  // objective exists.
  EXPECT_EQ(l.objectiveValue(1, 0), 0);
}

// The rows sit on the edges of the wording. For type 2 the phrase "less than" and the plural start
// at 2, so 1, 0 and even -5 use the short form. Type 4 says "less than" from 1 on. Type 3 divides
// by ten and drops a trailing zero: 15 gives 1.5, but 30 gives 3. Type 10 ignores its value.
TEST(Catalogue, ObjectiveTextGrammar) {
  struct Case {
    int t, s;
    const char* want;
  };
  const Case cases[] = {
      {0, 20, "Finish in 20 seconds"},       {0, 0, "Finish in 0 seconds"},
      {1, 2, "Collect Item 2"},              {2, 0, "Collide 0 time"},
      {2, 1, "Collide 1 time"},              {2, 2, "Collide less than 2 times"},
      {2, -5, "Collide -5 time"},            {4, 1, "Shoot less than 1 time"},
      {4, 2, "Shoot less than 2 times"},     {3, 1, "Brake less than 0.1 seconds"},
      {3, 15, "Brake less than 1.5 seconds"}, {3, 30, "Brake less than 3 seconds"},
      {3, 70, "Brake less than 7 seconds"},  {3, 3, "Brake less than 0.3 seconds"},
      {10, 1, "Follow directions"},          {10, 7, "Follow directions"},
      {5, 1, ""},                            {-1, 1, ""},
      {9, 1, ""},                            {11, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loadlevel::typeObjective(c.t, c.s), c.want) << "typeObjective(" << c.t << ", " << c.s << ")";
}

// The driver reads the catalogue the loader holds, as the manifest gives it.
TEST(Catalogue, TheDriverReadsTheLoadersCatalogue) {
  kestrel::test::GameFixture g;
  g.boot();
  ASSERT_NE(g.startLoader(), nullptr);
  kestrel::Driver d(g.engine());
  // Sends one "get" command as JSON text and parses the reply, so the test covers the driver's own
  // encoding as well as the data.
  const auto get = [&](const char* field) {
    return nlohmann::json::parse(
        d.handle(std::string(R"({"cmd":"get","object":"loader","component":"loadlevel","field":")") + field + "\"}"));
  };
  const nlohmann::json pairs = get("objTpSc"), texts = get("objectives");
  ASSERT_TRUE(pairs["ok"].get<bool>()) << pairs.dump();
  ASSERT_TRUE(texts["ok"].get<bool>()) << texts.dump();
  // Checked before the indexing below, which needs entries up to 12.
  ASSERT_EQ(pairs["value"].size(), 100u);
  EXPECT_TRUE(pairs["value"][1].is_null());
  // Each pair is written as type, then value: [3,15] is the brake objective that appears as "Brake
  // less than 1.5 seconds" in the texts at the same position.
  EXPECT_EQ(pairs["value"][10], nlohmann::json::parse("[[0,20],[3,15],[0,23]]"));
  // The difference between empty and missing survives the trip to JSON: level 12 gives [] for its
  // pairs, while level 1 gives null.
  EXPECT_EQ(pairs["value"][12], nlohmann::json::array());
  EXPECT_EQ(texts["value"][10][1], "Brake less than 1.5 seconds");
  EXPECT_TRUE(texts["value"][12].is_null());
}
