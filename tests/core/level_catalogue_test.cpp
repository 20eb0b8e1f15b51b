// The level manifest: the shipped one holds the whole game's catalogue, a broken one is refused with its place.
#include <gtest/gtest.h>

#include <fstream>

#include "build_paths.hpp"
#include "core/level_catalogue.hpp"

using kestrel::LevelCatalogue;

namespace {
// Joins the asset directory with the file name the catalogue itself defines, so these tests read
// the real manifest.
std::filesystem::path shipped() { return std::filesystem::path(KESTREL_ASSETS) / LevelCatalogue::kFile; }
}  // namespace

TEST(LevelCatalogue, TheShippedManifestHoldsEveryLevel) {
  const LevelCatalogue c = LevelCatalogue::load(shipped());
  ASSERT_EQ(c.count(), 35);
  EXPECT_EQ(c.lastLevel(), 35);
  EXPECT_TRUE(c.isLast("35"));
  EXPECT_FALSE(c.isLast("34"));
  int objectives = 0;
  for (const auto& l : c.levels()) {
    EXPECT_EQ(l.scene, std::to_string(l.number));
    // Objectives are optional, and an absent list differs from an empty one: level 1 has none,
    // level 12 has an empty list, and neither adds to the total.
    if (l.objectives) objectives += int(l.objectives->size());
  }
  EXPECT_EQ(objectives, 84);
  EXPECT_FALSE(c.level(1)->objectives.has_value());
  EXPECT_TRUE(c.level(12)->objectives.has_value() && c.level(12)->objectives->empty());
  EXPECT_EQ(c.level(23)->objectives->at(2), (kestrel::ObjectivePair{3, 70}));
  // Runs one past the last level, so a number without a level must also give a gate of 0.
  for (int n = 1; n <= 36; ++n) {
    const int want = n == 12 ? 18 : n == 20 ? 32 : n == 30 ? 50 : n == 35 ? 56 : 0;
    EXPECT_EQ(c.gateBefore(std::to_string(n)), want) << n;
  }
  EXPECT_EQ(c.gateBefore("LevelSelector"), 0);
  EXPECT_TRUE(c.interstitialBefore(4));
  EXPECT_TRUE(c.interstitialBefore(32));
  EXPECT_FALSE(c.interstitialBefore(5));
}

// The selector's lock conditions are written by tools/levels/make_selector.py from the same manifest.
TEST(LevelCatalogue, TheSelectorLocksMatchTheGates) {
  const LevelCatalogue c = LevelCatalogue::load(shipped());
  std::ifstream in(std::filesystem::path(KESTREL_ASSETS) / "scenes" / "LevelSelector.json");
  const ke::json scene = ke::json::parse(in);
  int cards = 0;
  // A std::function because the lambda calls itself. It visits an object's components before its
  // children, so cards are counted in document order and the nth lvManager is checked against
  // level n; reordering cards in the scene would shift every comparison after the change.
  std::function<void(const ke::json&)> walk = [&](const ke::json& o) {
    for (const auto& comp : o.value("components", ke::json::array()))
      if (comp.value("type", "") == "lvManager") {
        ++cards;
        // A card without a condition reads as 0, which matches a level without a gate.
        EXPECT_EQ(comp.value("condition", 0), c.gateBefore(std::to_string(cards))) << "card " << cards;
      }
    for (const auto& ch : o.value("children", ke::json::array())) walk(ch);
  };
  for (const auto& o : scene["objects"]) walk(o);
  // Also catches a walk that finds no cards, where no comparison would have run.
  EXPECT_EQ(cards, c.count());
}

// Every text is valid JSON, so the refusal has to come from the catalogue's own checks. The
// reported path goes as deep as the fault allows: a non-numeric half of an objective pair is
// placed at /levels/0/objectives/0/1, while a fourth pair is blamed on the whole level entry.
TEST(LevelCatalogue, ABrokenManifestNamesThePlace) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {R"({"levels":[{"scene":"2"}]})", "/levels/0"},
      {R"({"levels":[{"scene":"1","objectives":[[0,1],[0,2],[0,3],[0,4]]}]})", "/levels/0"},
      {R"({"levels":[{"scene":"1","objectives":[[0]]}]})", "/levels/0/objectives/0"},
      {R"({"levels":[{"scene":"1","objectives":[[0,"x"]]}]})", "/levels/0/objectives/0/1"},
      {R"({"levels":[{"scene":"1","last":true},{"scene":"2"}]})", "/levels/0"},
      {R"({"levels":[{"scene":"1","gates":3}]})", "/levels/0/gates"},
      {R"({"levels":[{"scene":"1","gate":-1}]})", "/levels/0"},
      {R"({"interstitialEvery":-4,"levels":[]})", "/interstitialEvery"},
      {R"({"levels":{}})", ""},
  };
  for (const Case& k : cases) {
    try {
      LevelCatalogue::parse(ke::json::parse(k.text), "levels.json");
      // Reached only when parse returned normally; it records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "accepted " << k.text;
    } catch (const ke::LoadError& e) {
      EXPECT_EQ(e.file(), "levels.json");
      EXPECT_EQ(e.jsonPath(), k.where) << k.text << ": " << e.what();
    }
  }
}
