#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include "anim_test_engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"

namespace ke {
namespace {

using testing::FixtureEngine;

constexpr const char* kFixture = "engine/anim/fixture";

struct Panels {
  FixtureEngine e{kFixture};
  GameObject* master = nullptr;
  Animator* anim = nullptr;
  GameObject* objectives = nullptr;
  GameObject* death = nullptr;
  Panels() {
    EXPECT_TRUE(e->loadSceneNow("AnimPanels"));
    master = e->world().find("master");
    anim = master->get<Animator>();
    objectives = master->findChild("Objectives");
    death = master->findChild("Death");
  }
};

TEST(Animator, TriggerTakesItsTransitionAndTheClipDrivesTheChildren) {
  Panels p;
  p.e.run(1, 0.25);
  EXPECT_EQ(p.anim->currentState(), "playing");
  EXPECT_FALSE(p.objectives->activeSelf());

  p.anim->setTrigger("obj");
  EXPECT_TRUE(p.anim->isTriggerSet("obj"));
  p.e.run(1, 0.25);
  EXPECT_EQ(p.anim->currentState(), "objectives");
  EXPECT_FALSE(p.anim->isTriggerSet("obj"));  // consumed
  EXPECT_TRUE(p.objectives->activeSelf());
  EXPECT_FLOAT_EQ(p.objectives->localPosition().x, 2.5f);
  p.e.run(1, 0.25);
  EXPECT_FLOAT_EQ(p.objectives->localPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(p.objectives->localPosition().y, 2.0f);  // not animated: left alone

  // Back to the empty state: what the clip animated returns to its scene values.
  p.anim->setTrigger("objectives");
  p.e.run(1, 0.25);
  EXPECT_EQ(p.anim->currentState(), "playing");
  EXPECT_FALSE(p.objectives->activeSelf());
  EXPECT_FLOAT_EQ(p.objectives->localPosition().x, -3.0f);
}

TEST(Animator, TriggerWithNoTransitionFromHereStaysSetUntilOneTakesIt) {
  Panels p;
  p.e.run(1, 0.25);
  p.anim->setTrigger("objectives");  // only the objectives state leaves on it
  p.e.run(3, 0.25);
  EXPECT_EQ(p.anim->currentState(), "playing");
  EXPECT_TRUE(p.anim->isTriggerSet("objectives"));

  p.anim->setTrigger("obj");
  p.e.run(1, 0.25);
  EXPECT_EQ(p.anim->currentState(), "objectives");
  p.e.run(1, 0.25);  // the pending trigger is taken on the next update
  EXPECT_EQ(p.anim->currentState(), "playing");
  EXPECT_FALSE(p.anim->isTriggerSet("objectives"));
}

// "default" leads from any state to "playing" but not from "playing" itself, so setting it there leaves it pending;
// a later "death" is then undone at once unless the pending trigger is reset first.
TEST(Animator, PendingTriggerFiresLaterUnlessReset) {
  struct Case {
    bool reset;
    const char* stateAfter;
  };
  for (Case c : {Case{false, "playing"}, Case{true, "death"}}) {
    SCOPED_TRACE(c.reset ? "reset" : "no reset");
    Panels p;
    p.e.run(1, 0.25);
    p.anim->setTrigger("default");
    p.e.run(2, 0.25);
    EXPECT_EQ(p.anim->currentState(), "playing");
    EXPECT_TRUE(p.anim->isTriggerSet("default"));

    if (c.reset) p.anim->resetTrigger("default");
    p.anim->setTrigger("death");
    p.e.run(1, 0.25);
    EXPECT_EQ(p.anim->currentState(), "death");
    EXPECT_TRUE(p.death->activeSelf());
    p.e.run(3, 0.25);
    EXPECT_EQ(p.anim->currentState(), c.stateAfter);
    EXPECT_EQ(p.death->activeSelf(), !c.reset ? false : true);
  }
}

TEST(Animator, UnscaledAnimatorRunsWhileTimeStandsStill) {
  Panels p;
  p.e->time().timeScale = 0;
  p.e.run(3, 0.25);
  auto* clock = p.e->world().find("clock");
  auto* gameClock = p.e->world().find("gameClock");
  EXPECT_NEAR(clock->localRotation().zDegrees(), 270.0f, 1e-3f);
  EXPECT_NEAR(gameClock->localRotation().zDegrees(), 0.0f, 1e-3f);
  EXPECT_EQ(p.e.marks, (std::vector<std::string>{"clock@2"}));

  // Triggers are still taken with no time passing; the new state's clip shows its first pose.
  p.anim->setTrigger("obj");
  p.e.run(1, 0.25);
  EXPECT_EQ(p.anim->currentState(), "objectives");
  EXPECT_TRUE(p.objectives->activeSelf());
  EXPECT_FLOAT_EQ(p.objectives->localPosition().x, 0.0f);
}

TEST(Animator, ReenablingStartsOverInTheDefaultStateWithNoTriggers) {
  Panels p;
  p.e.run(1, 0.25);
  p.anim->setTrigger("obj");
  p.e.run(1, 0.25);
  ASSERT_EQ(p.anim->currentState(), "objectives");
  p.anim->setTrigger("death");
  p.master->setActive(false);
  p.master->setActive(true);
  EXPECT_EQ(p.anim->currentState(), "playing");
  EXPECT_FALSE(p.anim->isTriggerSet("death"));
  EXPECT_FALSE(p.objectives->activeSelf());
}

TEST(Animator, EventsFireOnceEachInTimeOrderAcrossFramesAndLaps) {
  FixtureEngine e(kFixture);
  ASSERT_TRUE(e->loadSceneNow("AnimEvents"));
  e.run(4, 0.25);
  // Frame 1 covers [0, 0.25]: the time-0 event and the three written out of order, ties in written order.
  // "looping" (0.5 s laps) fires "start" at 0, 0.5, 1.0 and "mid" at 0.125, 0.625.
  std::vector<std::string> want{"z@1", "c@1", "a@1", "b@1", "start@1", "mid@1", "remote@1",
                                "d@2", "start@2", "mid@3", "start@4"};
  EXPECT_EQ(e.marks, want);
  EXPECT_EQ(e.logged("no receiver"), 0);
}

TEST(Animator, AnEventThatChangesTheStateEndsTheOldClipsEvents) {
  FixtureEngine e(kFixture);
  ASSERT_TRUE(e->loadSceneNow("AnimEvents"));
  auto* anim = e->world().find("once")->get<Animator>();
  e->world().find("looping")->setActive(false);
  e.run(1, 0.25);
  e.marks.clear();
  anim->play("cut");
  e.run(2, 0.25);
  // "cut" at 0.125 fires, then "play after" switches state; "never" at 0.1875 of the old clip does not fire.
  EXPECT_EQ(e.marks, (std::vector<std::string>{"cut@2", "after@3"}));
  EXPECT_EQ(anim->currentState(), "after");
}

// The loader's fade: a trigger starts it, an event at its end calls the load, exit times lead back to idle, and it
// runs while the game is paused.
TEST(Animator, FadeCallsItsEventAndReturnsToIdleByExitTimes) {
  FixtureEngine e(kFixture);
  ASSERT_TRUE(e->loadSceneNow("AnimFade"));
  e->time().timeScale = 0;
  GameObject* loader = e->world().find("loader");
  auto* anim = loader->get<Animator>();
  Color& mask = loader->findChild("Mask")->get<SpriteRenderer>()->color;
  e.run(1, 0.25);
  EXPECT_FLOAT_EQ(mask.a, 0.25f);  // the idle state leaves the scene's value
  anim->setTrigger("load");
  const char* states[] = {"fadeOut", "fadeOut", "fadeIn", "fadeIn", "idle"};
  const float alphas[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.25f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    e.run(1, 0.25);
    EXPECT_EQ(anim->currentState(), states[i]);
    EXPECT_FLOAT_EQ(mask.a, alphas[i]);
    EXPECT_FLOAT_EQ(mask.r, 0.0f);
  }
  EXPECT_EQ(e.marks, (std::vector<std::string>{"load@3"}));
}

TEST(Animator, AlphaCurvesDriveUIGraphicsToo) {
  FixtureEngine e(kFixture);
  GameObject* panel = e->world().createObject("panel");
  GameObject* label = e->world().createObject("Label", panel);
  auto* image = label->addComponent<UIImage>();
  auto anim = std::make_unique<Animator>();
  AnimClip show;
  show.name = "show";
  show.curves.push_back({"Label", AnimProperty::Alpha, false, {{0, 0}, {1, 1}}});
  anim->clips.push_back(show);
  anim->states.push_back({"shown", "show", 2});
  panel->addComponent(std::move(anim));
  e.run(1, 0.25);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);  // state speed 2
}

TEST(Animator, MalformedClipsFailTheLoadNamingFileAndPlace) {
  struct Case {
    const char* scene;
    const char* place;
    const char* reason;
  };
  const Case cases[] = {
      {"AnimBadProperty", "/objects/0/components/0/clips/0/curves/0/property", "\"position.x\""},
      {"AnimBadKey", "/objects/0/components/0/clips/0/curves/0/keys/1", "[time, value]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    FixtureEngine e(kFixture);
    EXPECT_FALSE(e->loadSceneNow(c.scene));
    EXPECT_EQ(e.logged(std::string(c.scene) + ".json: " + c.place), 1);
    EXPECT_EQ(e.logged(c.reason), 1);
  }
}

TEST(Animator, BrokenReferencesAreLoggedAndSkipped) {
  FixtureEngine e(kFixture);
  ASSERT_TRUE(e->loadSceneNow("AnimBadRefs"));
  EXPECT_EQ(e.logged("Animator on \"a\": state \"idle\": no clip \"nope\""), 1);
  EXPECT_EQ(e.logged("Animator on \"a\": transition 0: no state \"ghost\""), 1);
  EXPECT_EQ(e.logged("Animator on \"a\": clip \"move\" curve 0: no child \"Missing\""), 1);
  auto* anim = e->world().find("a")->get<Animator>();
  anim->setTrigger("go");  // its transition was dropped
  EXPECT_EQ(e.logged("no trigger \"go\""), 1);
  anim->setTrigger("move");
  e.run(2, 0.25);
  EXPECT_EQ(anim->currentState(), "moving");
}

}  // namespace
}  // namespace ke
