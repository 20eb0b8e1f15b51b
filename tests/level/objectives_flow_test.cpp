/*
 * Follows a level's objectives from stored marks, through items and the timer, to the judgement at
 * the end. The controller keeps one mark per objective in fulfilledobjs, in the order of the
 * level's objective texts; marks come from prefs on the first frames, from itemTouched() during
 * play and from fulfill() at the end. Tests therefore write prefs after load() but before running
 * frames, and set timeCount directly before the call that reads it.
 */
#include <gtest/gtest.h>

#include "level/objective_rules.hpp"
#include "level_flow_fixture.hpp"

namespace {

using namespace kestrel;
using test::flow::LevelFlow;

TEST_F(LevelFlow, StoredCollectObjectiveRemovesItsItemAtLevelStart) {
  load("7");  // Finish in 17 seconds; Collect Item 1; Collide 0 time
  // The number after "obj" counts from 0, so obj1 is the second objective, Collect Item 1, which
  // in turn belongs to items[0].
  prefs().setInt("level7obj1", 1);
  g.frames(2);
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{0, 1, 0}));
  // The list keeps its length when an item is removed; the entry just reads null, so the other
  // items keep their numbers.
  ASSERT_EQ(m->items.size(), 2u);
  EXPECT_EQ(m->items[0].get(), nullptr) << "the first item was collected in an earlier run";
  ASSERT_NE(m->items[1].get(), nullptr);
  EXPECT_TRUE(m->items[1]->activeInHierarchy());
  EXPECT_TRUE(m->countTime);
  EXPECT_TRUE(m->itemsexist);
}

TEST_F(LevelFlow, AnObjectiveKeyHoldingTwoCountsAsNotStored) {
  load("7");
  // Only the value 1 marks an objective as done; being non-zero is not enough.
  prefs().setInt("level7obj1", 2);
  g.frames(2);
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{0, 0, 0}));
  EXPECT_NE(m->items[0].get(), nullptr);
}

TEST_F(LevelFlow, SpareSlotsOfTheObjectivesPanelGo) {
  load("4");  // two objectives
  g.frames(2);
  EXPECT_NE(path("Canvas/Objectives/Slot1"), nullptr);
  // Slots count from 0, so two objectives use Slot0 and Slot1 and the third is removed.
  EXPECT_EQ(path("Canvas/Objectives/Slot2"), nullptr);
}

TEST_F(LevelFlow, ItemsFulfilTheCollectObjectiveAtTheirPosition) {
  load("6");  // Finish in 18 seconds; Collect Item 1; Collect Item 2
  openLevel();
  ke::GameObject* second = m->items[1].get();
  // Taken before the touch, to compare with where the effect appears.
  const ke::Vec3 at = second->position();
  m->itemTouched(second);
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{0, 0, 1})) << "the second item is Collect Item 2";
  EXPECT_FALSE(second->activeSelf());
  // The pickup effect is a copy of the item's first child, shown where the item was.
  bool effectShown = false;
  // The original effect is still a child of its item, so requiring no parent finds the copy alone.
  for (const auto& o : e().world().objects())
    if (o->name == "Pickup" && o->parent() == nullptr && o->activeInHierarchy() && o->position() == at) effectShown = true;
  EXPECT_TRUE(effectShown);
  m->itemTouched(m->items[0]);
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{0, 1, 1}));
}

TEST_F(LevelFlow, AnItemNotInTheListCountsAsTheLast) {
  load("6");
  openLevel();
  ke::GameObject* stray = e().world().createObject("Stray");
  m->itemTouched(stray);
  // Level 6 has two items, so the unknown object is taken as Collect Item 2, the objective at
  // index 2.
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{0, 0, 1}));
  EXPECT_FALSE(stray->activeSelf());
}

TEST_F(LevelFlow, DeathBringsTheItemBackAndTakesItsMarkAway) {
  load("6");
  // Stores the Finish objective, not the item. The marks go from {1, 0, 0} to {1, 1, 0} on the
  // touch and back to {1, 0, 0} on the death.
  prefs().setInt("level6obj0", 1);
  openLevel();
  ke::GameObject* first = m->items[0].get();
  m->itemTouched(first);
  ASSERT_EQ(m->fulfilledobjs, (std::vector<int>{1, 1, 0}));
  die();
  continueAfterDeath();
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{1, 0, 0})) << "only the stored mark survives a death";
}

// The end-of-level judgement with the craft's counts, limits included.
struct Judged {
  const char* level;
  float time;
  int collisions;
  float brake;
  int shots;
  // Expected fulfilledobjs after the judgement, starting from a level with nothing stored.
  std::vector<int> marks;
};

TEST_F(LevelFlow, FulfilIncludesTheLimits) {
  const Judged cases[] = {
      {"17", 50, 10, 0, 0, {0, 1}},        // Collide less than 10 times: 10 meets it
      {"17", 50, 11, 0, 0, {0, 0}},        // ...11 does not
      {"17", 37, 0, 0, 0, {1, 1}},         // Finish in 37 seconds at exactly 37
      {"17", 37.01f, 0, 0, 0, {0, 1}},
      {"10", 99, 0, 1.5f, 0, {0, 1, 0}},   // Brake less than 1.5 seconds
      {"10", 99, 0, 1.51f, 0, {0, 0, 0}},
      {"22", 99, 0, 0, 1, {0, 1, 0}},      // Shoot less than 1 time: one shot meets it; Collect never judged
      {"22", 99, 0, 0, 2, {0, 0, 0}},
      {"20", 999, 99, 99, 99, {1, 1, 1}},  // Follow directions: always
  };
  for (const Judged& c : cases) {
    // Loaded again for each case because fulfill() never clears a mark, so an earlier case would
    // leak into the next.
    load(c.level);
    g.frames(1);
    // No frame runs between this and fulfill(), so a limit such as exactly 37 is judged without
    // extra frame time.
    m->timeCount = c.time;
    m->fulfill(c.collisions, c.brake, c.shots);
    EXPECT_EQ(m->fulfilledobjs, c.marks) << "level " << c.level << " time " << c.time << " col " << c.collisions
                                         << " brake " << c.brake << " shots " << c.shots;
  }
}

TEST_F(LevelFlow, FulfilNeverClearsAMark) {
  load("17");
  g.frames(1);
  m->fulfilledobjs = {1, 1};
  m->timeCount = 100;
  // Time 100 is over the limit of 37 and 50 collisions are over 10, so both objectives fail here
  // and the marks must still stay.
  m->fulfill(50, 0, 0);
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{1, 1}));
}

TEST(TimerText, HundredthsAreTruncatedAndTrailingZerosDropped) {
  // 59.996 tells truncation from rounding, which would give 60. A whole number loses its decimal
  // point as well, so 3.0 becomes "3s".
  const std::pair<float, const char*> cases[] = {
      {12.349f, "12.34s"}, {7.5f, "7.5s"}, {3.0f, "3s"}, {0.0f, "0s"}, {0.999f, "0.99s"}, {59.996f, "59.99s"}};
  for (auto [t, want] : cases) EXPECT_EQ(objective::timerText(t), want) << t;
}

TEST_F(LevelFlow, TimerCountsScaledTimeAndShowsItOnItsSecondChild) {
  load("3");  // Finish objectives: the timer display is shown
  openLevel();
  ke::GameObject* timer = path("Canvas/Timer");
  EXPECT_TRUE(timer->activeSelf());
  ASSERT_TRUE(m->stopcounting);
  m->timeCount = 12.349f;
  m->printTime();
  EXPECT_EQ(textAt("Canvas/Timer/Time"), "12.34s");

  m->timeCount = 0;
  g.seconds(1.0f);
  const float afterOne = m->timeCount;
  // The tolerance leaves room for the count to be about a frame off.
  EXPECT_NEAR(afterOne, 1.0f, 0.02f);
  e().time().timeScale = 0;
  g.seconds(1.0f);
  EXPECT_EQ(m->timeCount, afterOne) << "the count stands still while the game is stopped";
  e().time().timeScale = 1;

  // Code that needs the final time must read timeCount before the next frame runs.
  m->stopTimer();
  g.frames(1);
  EXPECT_EQ(m->timeCount, 0.0f) << "a stop followed by a frame loses the count";
  m->resetTimer();
  EXPECT_FALSE(timer->activeSelf());
  EXPECT_EQ(textAt("Canvas/Timer/Time"), "");
}

TEST_F(LevelFlow, WithoutAFinishObjectiveTheTimerStaysHiddenButCounts) {
  load("33");  // Collect; Collect; Brake
  openLevel();
  // countTime decides whether the timer is shown, not whether it counts: timeCount still grows
  // below, and stopcounting is what governs that.
  EXPECT_FALSE(m->countTime);
  EXPECT_FALSE(path("Canvas/Timer")->activeSelf());
  g.seconds(0.5f);
  EXPECT_GT(m->timeCount, 0.4f);
}

}  // namespace
