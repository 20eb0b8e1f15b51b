// The level selector's buttons and panel scroller, on the real LevelSelector scene.
#include <gtest/gtest.h>

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/loadlevel.hpp"
#include "menus/ScrollLevels.hpp"
#include "menus/lvManager.hpp"
#include "support/game_fixture.hpp"

namespace kestrel {
namespace {

struct Selector {
  test::GameFixture g;
  ke::Engine* e = nullptr;

  // Boots with these saved ints, then opens the selector behind the persistent loader.
  void open(const std::map<std::string, int>& prefs, const std::string& comingFrom = "TitleScreen") {
    e = &g.boot();
    for (auto& [k, v] : prefs) e->store().setInt(k, v);
    g.startLoader()->get<loadlevel>()->prevlevel = comingFrom;
    ASSERT_TRUE(g.load("LevelSelector"));
    g.frames(2);
  }
  ke::GameObject* card(int n) { return e->world().findPath("Canvas/Panel/Level" + std::to_string(n)); }
  bool shown(int n, const char* part) {
    ke::GameObject* c = card(n)->findChild(part);
    return c && c->activeSelf();
  }
  bool pressable(int n) { return card(n)->get<ke::UIButton>()->interactable; }
  ke::GameObject* panel() { return e->world().findPath("Canvas/Panel"); }
};

TEST(LevelSelector, LevelOneIsLockedUntilFinishedThenDone) {
  {
    Selector s;
    s.open({});
    EXPECT_TRUE(s.shown(1, "Locked"));
    EXPECT_FALSE(s.pressable(1));
  }
  Selector s;
  s.open({{"level1", 1}});
  EXPECT_TRUE(s.shown(1, "Done"));
  EXPECT_FALSE(s.shown(1, "Locked"));
  EXPECT_TRUE(s.shown(2, "Unlocked"));
  EXPECT_TRUE(s.pressable(2));
  EXPECT_TRUE(s.shown(3, "Locked"));
  EXPECT_EQ(s.card(7)->get<lvManager>()->lv, "7");
}

TEST(LevelSelector, GoldOnlyWhenEveryObjectiveIsAchievedAndNeverForAnEmptyList) {
  Selector s;
  s.open({{"level3", 1}, {"level3obj0", 1}, {"level3obj1", 1}, {"level4", 1}, {"level4obj0", 1}, {"level4obj1", 2},
          {"level12", 1}, {"objachievednum", 0}});
  EXPECT_TRUE(s.shown(3, "Gold"));
  EXPECT_FALSE(s.shown(4, "Gold"));  // 2 is not "achieved"
  // Level 12 has an empty objective list; it is finished although its requirement (18) is not met.
  EXPECT_TRUE(s.shown(12, "Done"));
  EXPECT_FALSE(s.shown(12, "Gold"));
  EXPECT_FALSE(s.shown(12, "Locked"));
}

TEST(LevelSelector, RequirementTextAndConditionZero) {
  Selector s;
  s.open({{"level11", 1}, {"objachievednum", 5}});
  ke::GameObject* req = s.card(12)->findChild("Locked/Requirement");
  ASSERT_NE(req, nullptr);
  EXPECT_TRUE(req->activeSelf());
  EXPECT_EQ(req->child(0)->get<ke::UIText>()->text, "Achieve 13 more objectives to unlock");
  EXPECT_FALSE(s.pressable(12));  // the previous level is finished but the requirement blocks
  // Condition 0 leaves the requirement panel as the scene has it (hidden) and ignores the count.
  EXPECT_FALSE(s.card(5)->findChild("Locked/Requirement")->activeSelf());
  Selector t;
  t.open({{"level11", 1}, {"objachievednum", 18}});
  EXPECT_FALSE(t.card(12)->findChild("Locked/Requirement")->activeSelf());
  EXPECT_TRUE(t.shown(12, "Unlocked"));
}

TEST(LevelSelector, ComingBackFromALevelPutsItsButtonAtThePanelOrigin) {
  Selector s;
  s.open({{"level1", 1}}, "3");
  ke::GameObject* panel = s.panel();
  // Set on the first frame, before any spring acts over frames.
  float x3 = s.card(3)->localPosition().x;
  auto* sc = s.e->world().findPath("Canvas")->get<ScrollLevels>();
  EXPECT_FLOAT_EQ(sc->lim.y, -s.card(1)->localPosition().x);
  // The left spring pulls it back toward the furthest finished level over the next frames.
  EXPECT_LT(panel->localPosition().x, 0.0f);
  EXPECT_GT(panel->localPosition().x, -x3 - 1);
  EXPECT_LT(panel->localPosition().x, -0.8f * x3);  // started at button 3, one spring step ago
  float before = panel->localPosition().x;
  s.g.frames(30);
  EXPECT_GT(panel->localPosition().x, before);
  EXPECT_FLOAT_EQ(panel->localPosition().y, ScrollLevels::kRestY);
}

TEST(LevelSelector, DragFollowsTheFingerAndASmallFlingStopsAtOnce) {
  Selector s;
  s.open({{"level1", 1}, {"level2", 1}, {"level3", 1}, {"level4", 1}});
  ke::GameObject* panel = s.panel();
  auto* sc = s.e->world().findPath("Canvas")->get<ScrollLevels>();
  float x0 = panel->localPosition().x;
  s.g.hold(ke::Vec2{700, 360});
  s.g.frames(1);
  s.g.hold(ke::Vec2{650, 360});
  s.g.frames(1);
  EXPECT_FLOAT_EQ(panel->localPosition().x, x0 - 50);
  EXPECT_FLOAT_EQ(sc->lon, -50 * 70.0f);
  s.g.lift();
  s.g.frames(3);
  // A fling at or below 0.01 does not move the panel.
  sc->lon = 0.01f;
  sc->lim = {1e6f, -1e6f};  // no springs in the way
  float x1 = panel->localPosition().x;
  s.g.frames(3);
  EXPECT_FLOAT_EQ(panel->localPosition().x, x1);
  EXPECT_FLOAT_EQ(sc->lon, 0.01f);
  // A touch outside the band neither drags nor decays a fling.
  sc->lon = 500;
  s.g.hold(ke::Vec2{640, 710});
  s.g.frames(2);
  EXPECT_FLOAT_EQ(sc->lon, 500);
}

}  // namespace
}  // namespace kestrel
