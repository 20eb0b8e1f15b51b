/*
 * Covers how a level ends and where the player goes next. A finish sets the level's done flag and
 * best time in the preferences, and the end screen then stores and pays newly fulfilled
 * objectives. These tests replay levels against one preference store to show what a second finish
 * may change. The rest call the controller's navigation directly and read the scene asked of the
 * loader, the adverts requested and the banner state; the loader object outlives each level, so
 * counts on it are compared before and after.
 */
#include <gtest/gtest.h>

#include "level/objective_rules.hpp"
#include "level_flow_fixture.hpp"
#include "services/pubmanager.hpp"

namespace {

using namespace kestrel;
using test::flow::LevelFlow;

// Adds a complete finish to the level fixture, along with readers for the two totals that the end
// screen raises.
struct Ending : LevelFlow {
  // Plays the level into the end zone with this life's time, then lets the end screen come up.
  void finish(float time) {
    openLevel();
    // Written after play has begun and right before end(), so the run's time is exactly the one
    // the test chose.
    m->timeCount = time;
    m->end();
    EXPECT_FALSE(m->stopcounting);
    EXPECT_EQ(m->timeCount, time) << "the end keeps this life's time in the frame of the end contact";
    g.seconds(1.6f);
    EXPECT_EQ(anim->currentState(), "endScreen");
    path("Canvas/EndScreen")->setActive(true);  // the "end" state shows the screen
    // Gives the panel frames in which to fill its slots and pay after it is switched on.
    g.frames(2);
  }
  int money() { return prefs().getInt(keys::money); }
  int achieved() { return prefs().getInt(keys::objachievednum); }
};

TEST_F(Ending, BestTimeIsStoredFirstThenOnlyWhenBetter) {
  load("5");
  finish(31.2f);
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv5"), 31.2f);
  EXPECT_EQ(prefs().getInt("level5"), 1);
  // Each load brings a new level controller, but the preferences stay, so this run competes with
  // the stored 31.2.
  load("5");
  finish(33.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv5"), 31.2f) << "a slower finish keeps the best time";
  load("5");
  finish(30.9f);
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv5"), 30.9f);
}

// The game closed in the very frame the level finished: what the finish recorded is in the next run's store.
TEST_F(Ending, AQuitInTheFrameOfTheFinishKeepsWhatItRecorded) {
  load("5");
  openLevel();
  m->timeCount = 28.5f;
  m->end();
  // No frame runs between end() and the restart, so the record can't depend on a later frame. The
  // checks below read through the new engine.
  g.restartProcess();
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv5"), 28.5f);
  EXPECT_EQ(prefs().getInt("level5"), 1);
}

TEST(BestTime, AnEqualTimeIsNotANewBest) {
  const struct {
    float best, time;
    bool stored;
  } cases[] = {{0, 31.2f, true}, {-1, 31.2f, true}, {31.2f, 31.2f, false}, {31.2f, 30.9f, true}, {30.9f, 31.2f, false}};
  for (const auto& c : cases) EXPECT_EQ(objective::isNewBest(c.best, c.time), c.stored) << c.best << " " << c.time;
}

TEST_F(Ending, EndScreenStoresAndPaysEachObjectiveOnce) {
  load("17");  // Finish in 37 seconds; Collide less than 10 times
  // 40 s misses the 37 s limit, while 0 collisions is below 10, so exactly one objective is stored
  // and paid.
  finish(40.0f);  // too slow; no craft counts, so 0 collisions
  EXPECT_EQ(prefs().getInt("level17obj0"), 0);
  EXPECT_EQ(prefs().getInt("level17obj1"), 1);
  EXPECT_EQ(money(), 1);
  EXPECT_EQ(achieved(), 1);
  EXPECT_TRUE(path("Canvas/EndScreen/Panel/S1/Mark")->activeSelf());
  EXPECT_FALSE(path("Canvas/EndScreen/Panel/S0/Mark")->activeSelf());
  EXPECT_EQ(textAt("Canvas/EndScreen/Panel/S0/Text"), "Finish in 37 seconds");
  EXPECT_EQ(path("Canvas/EndScreen/Panel/S2"), nullptr) << "the spare slot goes";
  EXPECT_EQ(path("Canvas/EndScreen/Panel/Back")->localPosition(), (ke::Vec3{0, 20, 0}));
  EXPECT_EQ(textAt("Canvas/EndScreen/Title"), "Wow! Level 17 finished!");

  load("17");
  // The collision objective is fulfilled again but was already stored, so the total goes from 1 to
  // 2 and not to 3.
  finish(30.0f);  // now both are fulfilled; only the new one pays
  EXPECT_EQ(prefs().getInt("level17obj0"), 1);
  EXPECT_EQ(money(), 2);
  EXPECT_EQ(achieved(), 2);
}

TEST_F(Ending, PauseMenuCopyOfThePanelShowsButNeverWrites) {
  load("17");
  prefs().setInt("level17obj0", 1);
  openLevel();
  // This run fulfils both objectives, but only the first is stored. The second must stay unmarked,
  // which shows that the pause menu reads the store and not the current run.
  m->fulfilledobjs = {1, 1};
  path("Canvas/pauseMenu")->setActive(true);
  g.frames(2);
  EXPECT_TRUE(path("Canvas/pauseMenu/Panel/S0/Mark")->activeSelf()) << "stored marks are shown";
  EXPECT_FALSE(path("Canvas/pauseMenu/Panel/S1/Mark")->activeSelf());
  EXPECT_EQ(prefs().getInt("level17obj1"), 0);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(achieved(), 0);
}

TEST_F(Ending, LevelWithoutObjectivesIsStillMarkedAndTimed) {
  load("12");
  // With no objectives panel there is no tap to wait for, so this replaces openLevel().
  g.seconds(2.2f);  // no objectives panel
  ASSERT_NE(m->currentplayer.get(), nullptr);
  m->timeCount = 44.0f;
  m->end();
  g.seconds(1.6f);
  path("Canvas/EndScreen")->setActive(true);
  g.frames(2);
  EXPECT_EQ(prefs().getInt("level12"), 1);
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv12"), 44.0f);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(m->currentplayer.get(), nullptr) << "the craft is destroyed at the end";
}

TEST_F(Ending, LastEndingStoresNoBestTimeAndShowsNoEndScreen) {
  load("35");
  g.seconds(2.2f);
  m->timeCount = 12.0f;
  // Runs the ending sequence directly, without end(). The level still gets its finished flag, but
  // the 12 s set above must not become a best time.
  m->startSequence(m->LastEnding(), "LastEnding");
  g.seconds(2.0f);
  EXPECT_EQ(prefs().getInt("level35"), 1);
  EXPECT_EQ(prefs().getFloat("scorelv35"), 0.0f);
  EXPECT_NE(anim->currentState(), "endScreen");
}

// The next-level button before the gated levels.
TEST_F(LevelFlow, NextLevelGatesNeedEnoughAchievedObjectives) {
  // Each gate is tried one objective short and then exactly at its limit: 17 sends the player back
  // to the selector and 18 opens level 12. Level 12 to 13 has no gate, so 0 is enough.
  const struct {
    const char* level;
    int achieved;
    const char* loads;
  } cases[] = {{"11", 17, "LevelSelector"}, {"11", 18, "12"}, {"19", 31, "LevelSelector"}, {"19", 32, "20"},
               {"29", 49, "LevelSelector"}, {"29", 50, "30"}, {"34", 55, "LevelSelector"}, {"34", 56, "35"},
               {"12", 0, "13"},
               {"35", 99, "LevelSelector"}};  // the last level has no next scene
  for (const auto& c : cases) {
    load(c.level);
    g.frames(1);
    prefs().setInt(keys::objachievednum, c.achieved);
    // Several cases expect the same scene, so the previous request is wiped; otherwise an old
    // "LevelSelector" could pass for a new one.
    catalogue()->level.clear();
    m->loadNext();
    EXPECT_EQ(requestedScene(), c.loads) << "from " << c.level << " with " << c.achieved;
  }
}

TEST_F(LevelFlow, InterstitialBeforeEveryFourthLevelOnly) {
  pubmanager* pub = nullptr;
  const struct {
    const char* level;
    int adverts;
  } cases[] = {{"3", 1}, {"4", 0}, {"7", 1}, {"8", 0}, {"31", 1}};
  // The advert depends on the level being entered: from 3, 7 and 31 the next is 4, 8 and 32,
  // multiples of four, while 4 and 8 lead to 5 and 9.
  for (const auto& c : cases) {
    load(c.level);
    g.frames(1);
    pub = loaderObj->get<pubmanager>();
    const int before = pub->pendingInterstitials();
    m->loadNext();
    // Called only for its side effect: it stops the loader's fade, so this level isn't replaced in
    // the middle of the case.
    requestedScene();
    EXPECT_EQ(pub->pendingInterstitials() - before, c.adverts) << "from " << c.level;
    EXPECT_EQ(pub->k, 1) << "the next level hides the top banner";
  }
}

TEST_F(LevelFlow, BackToTheSelectorResumesTimeAndAdvertisesOneTimeInThree) {
  load("9");
  g.frames(1);
  pubmanager* pub = loaderObj->get<pubmanager>();
  int requests = 0;
  const int kTries = 300;
  for (int i = 0; i < kTries; ++i) {
    // Stopped again on each pass, so every call has to restore the time scale by itself.
    e().time().timeScale = 0;
    const int was = pub->pendingInterstitials();
    m->loadMain();
    EXPECT_EQ(e().time().timeScale, 1.0f);
    EXPECT_EQ(requestedScene(), "LevelSelector");
    requests += pub->pendingInterstitials() - was;
  }
  // The choice is random, so the test accepts a band: about 100 requests are expected in 300
  // tries, and anything from 61 to 149 passes.
  EXPECT_GT(requests, kTries / 5);
  EXPECT_LT(requests, kTries / 2);
}

TEST_F(LevelFlow, EndShowsTheTopBanner) {
  load("12");
  g.seconds(2.2f);
  pubmanager* pub = loaderObj->get<pubmanager>();
  // Makes sure the banner was hidden during play, so the 0 below can only come from end().
  ASSERT_EQ(pub->k, 1);
  m->end();
  EXPECT_EQ(pub->k, 0);
}

}  // namespace
