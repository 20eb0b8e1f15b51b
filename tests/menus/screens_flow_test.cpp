// The screens of the title and the selector and what the back key does in each place, on the real scenes.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/loadlevel.hpp"
#include "menus/playsounds.hpp"
#include "services/pubmanager.hpp"
#include "support/game_fixture.hpp"

namespace kestrel {
namespace {

struct Flow : ::testing::Test {
  test::GameFixture g;
  ke::Engine* e = nullptr;

  void boot(const std::map<std::string, int>& prefs = {{"ff", 1}, {"1st", 1}, {"level1", 1}}, bool drawn = false) {
    e = &g.boot(drawn);  // undrawn, buttons are hit by their layout
    for (auto& [k, v] : prefs) e->store().setInt(k, v);
  }
  ke::GameObject* at(const std::string& p) { return e->world().findPath(p); }
  bool shown(const std::string& p) { return at(p) && at(p)->activeInHierarchy(); }
  void back() {
    e->input().pressBack();
    g.frames(2);
  }
  void press(const std::string& p) {
    at(p)->get<ke::UIButton>()->press();
    g.frames(2);
  }
  int loaders() {
    int n = 0;
    for (auto& o : e->world().objects())
      if (!o->destroyed() && o->name == "loader") ++n;
    return n;
  }
};

TEST_F(Flow, TitleBackAsksToQuitAndClosesWhatIsOpen) {
  boot();
  ASSERT_TRUE(g.load("TitleScreen"));
  g.frames(3);
  back();
  EXPECT_TRUE(shown("Canvas/Screens/Quit"));
  back();
  EXPECT_FALSE(shown("Canvas/Screens/Quit")) << "back on the question stays in the game";
  // The gear opens the options by a tap; back closes them without asking to quit.
  g.tap({1280 - 70, 720 - 56});
  g.frames(2);
  ASSERT_TRUE(shown("Canvas/Screens/Options"));
  back();
  EXPECT_FALSE(shown("Canvas/Screens/Options"));
  EXPECT_FALSE(shown("Canvas/Screens/Quit"));
  // A tap on an option button toggles and saves it.
  press("Canvas/OptionsButton");
  auto* music = at("Canvas/Screens/Sounds/Music")->get<ke::AudioSource>();
  EXPECT_GT(music->effectiveGain(), 0.0f);
  press("Canvas/Screens/Options/Panel/Music");
  EXPECT_EQ(e->store().getInt("music"), 1);
  EXPECT_EQ(music->effectiveGain(), 0.0f) << "the menus' music is muted at once";
  EXPECT_GT(at("Canvas/Screens/Sounds/Click")->get<ke::AudioSource>()->effectiveGain(), 0.0f);
  press("Canvas/Screens/Options/Panel/Close");
  EXPECT_FALSE(shown("Canvas/Screens/Options"));
  back();
  press("Canvas/Screens/Quit/Panel/Yes");
  EXPECT_TRUE(e->platform().quitRequested);
}

TEST_F(Flow, TheTitleIsLoadedOncePerRun) {
  boot();
  ASSERT_TRUE(g.load("TitleScreen"));
  g.frames(3);
  press("Canvas/Play");
  g.seconds(1);
  ASSERT_EQ(e->activeScene(), "LevelSelector");
  back();
  EXPECT_TRUE(shown("Canvas/Screens/Quit")) << "the selector asks to quit; it never goes back to the title";
  back();
  g.seconds(1);
  EXPECT_EQ(e->activeScene(), "LevelSelector");
  // The menu calls that used to load the start scene go to the selector while the run's loader exists.
  ke::GameObject* o = e->world().createObject("Sounds");
  o->addComponent<playsounds>()->loadmain();
  g.seconds(1);
  EXPECT_EQ(e->activeScene(), "LevelSelector");
  EXPECT_EQ(loaders(), 1);
}

TEST_F(Flow, InALevelBackPausesWithTheBannerAndBackAgainResumes) {
  boot();
  ASSERT_TRUE(g.load("TitleScreen"));
  g.frames(2);
  e->world().find("loader")->get<loadlevel>()->loadlv("2");
  g.seconds(1);
  ASSERT_EQ(e->activeScene(), "2");
  g.seconds(1.5f);
  back();
  EXPECT_EQ(e->time().timeScale, 0.0f);
  EXPECT_TRUE(shown("master/UI/pauseMenu"));
  EXPECT_EQ(e->world().find("loader")->get<pubmanager>()->k, 0) << "the top banner shows while paused";
  back();
  EXPECT_FALSE(shown("master/UI/pauseMenu"));
  EXPECT_TRUE(shown("master/UI/Countdown"));
  EXPECT_EQ(e->world().find("loader")->get<pubmanager>()->k, 1);
  g.frames(120);
  EXPECT_EQ(e->time().timeScale, 1.0f);
  EXPECT_EQ(e->activeScene(), "2");
}

TEST_F(Flow, TheSelectorIntroductionPlaysOnceAndExplainsTheCards) {
  boot({{"ff", 1}, {"level1", 1}});
  ASSERT_TRUE(g.startLoader());
  ASSERT_TRUE(g.load("LevelSelector"));
  g.seconds(0.5f);
  ASSERT_TRUE(shown("Canvas/Dialogue/Shade"));
  EXPECT_EQ(e->time().timeScale, 0.0f);
  EXPECT_EQ(at("Canvas/Dialogue/Shade/Panel/Talker")->get<ke::UIText>()->text, "TOWER");
  for (int line = 0; line < 12 && shown("Canvas/Dialogue/Shade"); ++line) {
    g.seconds(3);
    g.tap({640, 700});  // over the title: undrawn, the shade would not keep a tap off the cards
    g.frames(2);
  }
  EXPECT_FALSE(shown("Canvas/Dialogue/Shade"));
  EXPECT_EQ(e->store().getInt("1st"), 1);
  EXPECT_EQ(e->time().timeScale, 1.0f);
  ASSERT_TRUE(g.load("LevelSelector"));
  g.frames(2);
  EXPECT_EQ(at("Canvas/Dialogue"), nullptr) << "played once per installation";
}

TEST_F(Flow, ADragIsNeverATapButATapChoosesTheCard) {
  boot({{"ff", 1}, {"1st", 1}, {"level1", 1}, {"level2", 1}});
  ke::GameObject* ld = g.startLoader();
  ASSERT_TRUE(ld);
  ld->get<loadlevel>()->prevlevel = "TitleScreen";
  ASSERT_TRUE(g.load("LevelSelector"));
  g.frames(3);
  // Card 2 sits at the centre (the furthest finished level). Drag it 120 px and let go over card 2's place.
  g.hold(ke::Vec2{700, 300});
  g.frames(1);
  for (int x = 690; x >= 580; x -= 10) {
    g.hold(ke::Vec2{float(x), 300});
    g.frames(1);
  }
  g.lift();
  g.frames(2);
  EXPECT_EQ(ld->get<loadlevel>()->level, "") << "no level starts from a drag";
  g.seconds(2);  // the panel springs back
  g.tap({640, 300});
  g.frames(1);
  EXPECT_EQ(ld->get<loadlevel>()->level, "2");
}

TEST_F(Flow, TheBestTimeBoxIsAButtonOfItsOwnInsideTheCard) {
  boot({{"ff", 1}, {"1st", 1}, {"level1", 1}, {"level2", 1}}, true);  // drawn: what covers what counts here
  e->store().setFloat("scorelv2", 20.5f);
  ke::GameObject* ld = g.startLoader();
  ASSERT_TRUE(ld);
  ASSERT_TRUE(g.load("LevelSelector"));
  g.seconds(1);
  ke::GameObject* box = at("Canvas/Panel/Level2/Best/Box");
  ASSERT_TRUE(box->activeInHierarchy());
  // The box's place on screen: the card is at the centre, the box 10 units above the card's centre (y up).
  g.tap({640, 360 - 44 + 10 + 44});
  g.frames(3);
  EXPECT_TRUE(shown("Canvas/Screens/Leaderboard"));
  EXPECT_EQ(ld->get<loadlevel>()->level, "") << "the card under the box did not take the tap";
}

}  // namespace
}  // namespace kestrel
