/*
 * Plays a fixture level under different scene names and checks the level controller's cycle:
 * objectives panel, play, death panel, next craft, restart and reload. start() builds the run,
 * openLevel() brings it into play, and die() followed by continueAfterDeath() takes it through one
 * death, so the helpers are called in that order. The checks read the animator's state, the
 * controller's current craft and its timer flag. Waits are chosen to fall just before or just
 * after a delay, so changing a delay in the controller means changing them too.
 */
#include <gtest/gtest.h>

#include "core/prefs_store.hpp"
#include "engine/anim/animator.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "support/game_fixture.hpp"

namespace {

using namespace kestrel;

// One level run: the loader, then the fixture level under the given scene name (which sets the level number).
struct LevelRun : ::testing::Test {
  test::GameFixture g;
  // m and anim stay null until start() has loaded the level, and they belong to that load: after a
  // scene change they must be looked up again.
  lvMaster* m = nullptr;
  ke::Animator* anim = nullptr;

  // craftTemplate: the craft's template text in place of the bare fixture craft.
  void start(const std::string& level, int deathTriggersText = 0, const std::string& craftTemplate = {}) {
    // One fixture file serves as any level, since the objectives follow from the number in the
    // scene name.
    g.addSceneFile(test::testFile("level/fixtures/level.json"), level);
    if (craftTemplate.empty()) g.addTemplateFile(test::testFile("level/fixtures/testcraft.json"));
    else g.addTemplate("testcraft", craftTemplate);
    g.addTemplateFile(test::testFile("level/fixtures/testspawnfx.json"));
    g.boot();
    // A failed ASSERT leaves just this helper; the calling test carries on with m still null.
    ASSERT_NE(g.startLoader(), nullptr);
    ASSERT_TRUE(g.load(level)) << g.logText();
    m = g.engine().world().find("master")->get<lvMaster>();
    anim = m->gameObject().get<ke::Animator>();
    m->deathTriggersText = deathTriggersText;  // before its first frame, as the scene would set it
  }
  // Null before the first spawn and between a dead craft's removal and the next spawn, so callers
  // check it first.
  ke::GameObject* craft() const { return m->currentplayer.get(); }
  ke::Vec3 spawnAt(const char* name) { return g.engine().world().find(name)->position(); }
  // Through the objectives panel (level with objectives) into play.
  void openLevel() {
    g.seconds(0.6f);
    g.tap();
    // The timer starts 1 s after the panel goes, so 1.1 s ends with the craft in play and the
    // timer running.
    g.seconds(1.1f);
    ASSERT_NE(craft(), nullptr);
  }
  // The craft dies the way it does in play: it deactivates itself and reports to the controller.
  void die() {
    ke::GameObject* c = craft();
    ASSERT_NE(c, nullptr);
    c->setActive(false);
    m->respawn();
  }
  // Death panel, a tap, and the next craft in play.
  void continueAfterDeath() {
    // The dead craft is removed after 1.4 s; by 1.7 s the death panel is up and can take the tap.
    g.seconds(1.7f);
    ASSERT_EQ(anim->currentState(), "deathPanel");
    g.tap();
    g.seconds(1.1f);
    ASSERT_NE(craft(), nullptr);
    ASSERT_TRUE(craft()->activeInHierarchy());
  }
};

TEST_F(LevelRun, ObjectivesPanelWaitsForAFingerFromBeforeToLiftAndATap) {
  start("7");
  // Pressed before the controller's first frame, so the press is older than the panel and must not
  // dismiss it.
  g.hold();  // still down from the level selector's button
  g.frames(1);
  EXPECT_EQ(m->fulfilledobjs.size(), 3u);
  g.frames(1);
  EXPECT_EQ(anim->currentState(), "objPanel");
  // The panel has no timeout: a long wait with the finger down changes nothing.
  g.seconds(3);
  EXPECT_EQ(anim->currentState(), "objPanel");
  ASSERT_NE(craft(), nullptr) << "the craft is spawned under the panel";
  EXPECT_EQ(craft()->position(), spawnAt("Spawn"));
  // Lifting the old finger is not a tap. It just makes the panel ready for the fresh one below.
  g.lift();
  g.seconds(1);
  EXPECT_EQ(anim->currentState(), "objPanel");
  g.tap();
  EXPECT_EQ(anim->currentState(), "playing");
  // Read this flag against its name: it is true while the timer runs and false while it is
  // stopped.
  EXPECT_FALSE(m->stopcounting);
  g.seconds(1.1f);
  EXPECT_TRUE(m->stopcounting) << "the timer starts 1 s after the panel goes";
}

TEST_F(LevelRun, LevelWithoutObjectivesSkipsThePanelAndGoesOnAfterTwoSeconds) {
  start("1");
  g.frames(2);
  EXPECT_TRUE(m->fulfilledobjs.empty());
  // Two frames and 1.9 s stay short of the 2 s delay; the 0.2 s further down passes it.
  g.seconds(1.9f);
  EXPECT_EQ(anim->currentState(), "playing");
  EXPECT_FALSE(m->stopcounting);
  g.seconds(0.2f);
  EXPECT_TRUE(m->stopcounting);
}

TEST_F(LevelRun, DeathPanelWaitsForATapThenANewCraftComes) {
  start("7");
  openLevel();
  ke::GameObject* first = craft();
  die();
  EXPECT_FALSE(m->stopcounting) << "a death stops the timer at once";
  g.seconds(1.45f);
  EXPECT_EQ(m->currentplayer.get(), nullptr) << "the dead craft is gone after 1.4 s";
  g.seconds(5);
  EXPECT_EQ(anim->currentState(), "deathPanel");
  EXPECT_EQ(craft(), nullptr) << "no new craft before the tap";
  g.tap();
  EXPECT_EQ(anim->currentState(), "playing");
  g.seconds(1.1f);
  ASSERT_NE(craft(), nullptr);
  // first is used for its address alone, since the object behind it has been destroyed.
  EXPECT_NE(craft(), first);
  EXPECT_EQ(craft()->position(), spawnAt("Spawn"));
  EXPECT_TRUE(m->stopcounting);
}

TEST_F(LevelRun, DeathTriggersTextReleasesTwoDeathsAndNotTheThird) {
  start("7", 2);
  openLevel();
  for (int death = 1; death <= 3; ++death) {
    // Cleared before each death, so a true value afterwards comes from this death and not the one
    // before.
    m->triggered = false;
    die();
    continueAfterDeath();
    EXPECT_EQ(m->triggered, death <= 2) << "death " << death;
    // Starting from 2 the counter reads 1, 0, 0 after the three deaths, and triggered reads true,
    // true, false.
    EXPECT_EQ(m->deathTriggersText, std::max(0, 2 - death)) << "death " << death;
  }
}

TEST_F(LevelRun, MovedSpawnPointIsUsedByTheNextRespawnAndRestart) {
  start("7");
  openLevel();
  m->spawnPos = g.engine().world().find("Checkpoint");  // what a spawn-point trigger does
  die();
  continueAfterDeath();
  EXPECT_EQ(craft()->position(), spawnAt("Checkpoint"));
  // Moved after spawnPos was assigned: the controller holds the object, not a copy of its
  // position, so the restart must use the new place.
  g.engine().world().find("Checkpoint")->setPosition({40, -2, 0});
  m->restart();
  g.seconds(1.1f);
  ASSERT_NE(craft(), nullptr);
  EXPECT_EQ(craft()->position(), ke::Vec3(40, -2, 0));
}

TEST_F(LevelRun, RestartWhileTheCraftIsInactiveOrMissingDoesNothing) {
  start("7");
  m->restart();  // before the first craft exists
  g.frames(1);
  openLevel();
  ke::GameObject* c = craft();
  c->setActive(false);  // finished or dead: it switched itself off
  // Turns the flag on so that a restart that went through would show, as restart() stops the
  // timer.
  m->startTimer();
  m->restart();
  // Well past the 0.7 s after which a real restart brings a new craft.
  g.seconds(2);
  EXPECT_EQ(craft(), c) << "the same inactive craft is still the current one";
  EXPECT_FALSE(c->pendingDestroy());
  EXPECT_TRUE(m->stopcounting) << "the timer was not touched";
}

TEST_F(LevelRun, RestartFromPauseResumesAtOnceAndKeepsDeathTriggers) {
  start("7", 1);
  openLevel();
  ke::GameObject* old = craft();
  g.engine().time().timeScale = 0;  // paused
  m->restart();
  EXPECT_EQ(g.engine().time().timeScale, 1.0f);
  EXPECT_FALSE(m->stopcounting);
  g.frames(1);
  EXPECT_EQ(m->currentplayer.get(), nullptr) << old;
  EXPECT_EQ(anim->currentState(), "playing");
  // One frame and 0.75 s lie between the craft's 0.7 s and the timer's 1 s; the next 0.3 s crosses
  // the second limit.
  g.seconds(0.75f);  // the new craft comes 0.7 s after the restart
  ASSERT_NE(craft(), nullptr);
  EXPECT_FALSE(m->stopcounting) << "the timer starts only 1 s after the restart";
  g.seconds(0.3f);
  EXPECT_TRUE(m->stopcounting);
  // A restart is not a death, so the one remaining trigger is neither spent nor released.
  EXPECT_EQ(m->deathTriggersText, 1);
  EXPECT_FALSE(m->triggered);
}

TEST_F(LevelRun, ReloadStartsTheLevelOverBehindTheFade) {
  start("7");
  // With 0 here the loader would send the reload to level 1 instead of back to "7".
  PrefsStore(g.engine()).setInt(keys::level(1), 1);
  openLevel();
  g.engine().time().timeScale = 0;
  m->reload();
  EXPECT_EQ(g.engine().time().timeScale, 1.0f);
  EXPECT_EQ(g.engine().world().find("loader")->get<loadlevel>()->prevlevel, "7");
  g.seconds(0.6f);
  EXPECT_EQ(g.engine().activeScene(), "7");
  // The reload built a new controller, so it is looked up afresh and m is not used again.
  auto* fresh = g.engine().world().find("master")->get<lvMaster>();
  EXPECT_EQ(fresh->currentplayer.get(), nullptr) << "a new level run, no craft yet";
}

TEST_F(LevelRun, LevelNumberComesFromTheSceneName) {
  start("23");
  g.frames(1);
  EXPECT_EQ(m->levelNumber(), 23);
  ASSERT_NE(m->levelObjectives(), nullptr);
  EXPECT_EQ(m->levelObjectives()->front(), "Collect Item 1");
  EXPECT_NE(m->loaderLevel(), nullptr);
  EXPECT_NE(m->loaderPub(), nullptr);
}

}  // namespace

namespace {

TEST_F(LevelRun, EachNewCraftGetsTheLevelsSpeedsAndStartsOnlyWhenTheLevelRuns) {
  // A throwaway fixture is booted just to read the type registry.
  if (!kestrel::test::GameFixture(false).boot().registry().find("PlayerScript")) GTEST_SKIP() << "no craft type yet";
  // The script starts disabled, so finding it enabled later shows that the controller did it. Zero
  // gravity keeps the craft from falling meanwhile.
  start("1", 0, R"({"object":{"name":"craft","tag":"Player","components":[
    {"type":"Rigidbody2D","gravityScale":0},{"type":"CircleCollider2D","radius":0.3},{"type":"PlayerScript","enabled":false}]}})");
  // Long enough for the spawn but short of the 2 s start, so the speeds are seen in place before
  // the script runs.
  g.seconds(0.3f);
  ASSERT_NE(craft(), nullptr) << g.logText();
  ke::Component* p = nullptr;
  // Found by type name and read through its registered fields, so no header of the craft type is
  // needed.
  for (const auto& c : craft()->components())
    if (c->type().name == "PlayerScript") p = c.get();
  ASSERT_NE(p, nullptr);
  ke::WriteContext w;
  EXPECT_EQ(p->type().field("maxVelocityX")->write(*p, w), 8.0);
  EXPECT_EQ(p->type().field("xRunSpeed")->write(*p, w), 30.0);
  EXPECT_EQ(p->type().field("yDispSpeed")->write(*p, w), 12.0);
  EXPECT_EQ(p->type().field("shoot")->write(*p, w), true);
  EXPECT_FALSE(p->enabled()) << "the craft template keeps it disabled until the level runs";
  // Together with the 0.3 s above this passes the 2 s start of a level without objectives.
  g.seconds(2);
  EXPECT_TRUE(p->enabled());
}

}  // namespace
