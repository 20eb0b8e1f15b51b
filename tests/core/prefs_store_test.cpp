/*
 * Pins the exact text of the numbered store keys, then follows values through a PrefsStore and a
 * process restart. The key text matters because saved values are found again by these strings, so
 * a changed spelling would lose existing progress.
 */
#include <gtest/gtest.h>

#include "core/prefs_store.hpp"
#include "support/game_fixture.hpp"

namespace {

using namespace kestrel;

TEST(PrefsKeys, NumberedKeysArePlainConcatenations) {
  EXPECT_EQ(keys::level(5), "level5");
  EXPECT_EQ(keys::level(std::string_view("12")), "level12");
  EXPECT_EQ(keys::levelObj(5, 2), "level5obj2");
  EXPECT_EQ(keys::levelObj(std::string_view("35"), 0), "level35obj0");
  EXPECT_EQ(keys::scorelv(7), "scorelv7");
  EXPECT_EQ(keys::skin(0), "skin0");
  EXPECT_EQ(keys::skin(35), "skin35");
  EXPECT_EQ(keys::upgrade(4), "upgrade4");
  EXPECT_EQ(keys::levelText("LevelSelector"), "levelLevelSelectortext");
}

TEST(PrefsStore, FlagsCountersTogglesAndPersistence) {
  test::GameFixture g(false);
  PrefsStore p(g.boot());
  // Absent keys read 0; only exactly 1 counts as set.
  EXPECT_EQ(p.getInt("level3obj1"), 0);
  EXPECT_FALSE(p.isSet("level3obj1"));
  p.setInt("level3obj1", 2);
  EXPECT_FALSE(p.isSet("level3obj1"));
  p.setInt("level3obj1", 1);
  EXPECT_TRUE(p.isSet("level3obj1"));
  // Counters: read, add, write back.
  EXPECT_EQ(p.add(keys::money, 50), 50);
  // add returns the new total, and a negative amount subtracts: 50 - 3 = 47.
  EXPECT_EQ(p.add(keys::money, -3), 47);
  // Options: absent -> 1 -> 0.
  EXPECT_EQ(p.toggle(keys::sfx), 1);
  EXPECT_EQ(p.toggle(keys::sfx), 0);
  // Ints and floats of one key stay apart.
  p.setFloat(keys::scorelv(5), 31.2f);
  // The float 31.2 must not show up here as 31; the int side of the key still reads as absent.
  EXPECT_EQ(p.getInt(keys::scorelv(5)), 0);

  // A new store on the restarted engine, so what it reads must have outlived the first process.
  PrefsStore again(g.restartProcess());
  EXPECT_EQ(again.getInt(keys::money), 47);
  EXPECT_FLOAT_EQ(again.getFloat(keys::scorelv(5)), 31.2f);
  EXPECT_TRUE(again.isSet("level3obj1"));
  again.clearAll();
  EXPECT_EQ(again.getInt(keys::money), 0);
}

}  // namespace
