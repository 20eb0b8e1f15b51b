#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window_input.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "level/deathFlash.hpp"
#include "level/pauseGame.hpp"
#include "level_flow_fixture.hpp"
#include "services/pubmanager.hpp"

namespace {

using namespace kestrel;

// A level built on the shared level interface template, as every level scene is.
struct LevelTemplate : test::flow::LevelFlow {
  void loadTemplated(const std::string& level) {
    g.addScene(level, R"({"format":1, "objects":[
      {"template":"item", "name":"Item", "position":[6, 2]},
      {"name":"Main Camera", "tag":"MainCamera", "position":[0,0,-10],
       "components":[{"type":"Camera", "orthographicSize":5, "backgroundColor":[0.02,0.02,0.06,1]}]},
      {"name":"Spawn", "position":[-4, 1]},
      {"template":"levelUI", "overrides":{".":{"lvMaster":{"spawnPos":"Spawn", "player":"testcraft", "psSpawn":null}}}}]})");
    if (!g.running()) boot();
    // The first-run notice is a dialog over everything, modal: these tests play the level behind it.
    prefs().setInt("ff", 1);
    if (!loaderObj) loaderObj = g.startLoader();
    ASSERT_TRUE(g.load(level)) << g.logText();
    m = e().world().find("master")->get<lvMaster>();
    anim = m->gameObject().get<ke::Animator>();
  }
  void press(const char* p) {
    ke::GameObject* b = path(p);
    ASSERT_NE(b, nullptr) << p;
    ASSERT_TRUE(b->activeInHierarchy()) << p;
    b->get<ke::UIButton>()->press();
  }
  // With KESTREL_SHOTS=dir set, writes a screenshot there to look at.
  void shot(const char* name) {
    const char* dir = std::getenv("KESTREL_SHOTS");
    if (!dir) return;
    if (auto* r = e().module<ke::RenderModule>()) {
      e().setRendering(true);
      g.frames(1);
      r->screenshot(std::string(dir) + "/" + name + ".png");
      e().setRendering(false);
    }
  }
};

TEST_F(LevelTemplate, OpeningPanelShowsTheLevelsObjectivesAndGoesOnATap) {
  loadTemplated("17");  // two objectives
  g.frames(3);
  ke::GameObject* panel = path("master/UI/Objectives");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy()) << "the obj trigger shows the panel";
  EXPECT_EQ(textAt("master/UI/Objectives/Panel/Slot0/Text"), "Finish in 37 seconds");
  EXPECT_EQ(textAt("master/UI/Objectives/Panel/Slot1/Text"), "Collide less than 10 times");
  EXPECT_EQ(path("master/UI/Objectives/Panel/Slot2"), nullptr);
  shot("objectives");
  g.seconds(0.6f);
  g.tap();
  g.frames(2);
  EXPECT_FALSE(panel->activeInHierarchy());
  g.seconds(1.2f);
  EXPECT_TRUE(path("master/UI/Timer")->activeInHierarchy());
  g.seconds(0.5f);
  EXPECT_FALSE(textAt("master/UI/Timer/Time").empty());
  EXPECT_EQ(prefs().getInt("money"), 0) << "the opening panel never pays";
}

// The opening panel fills its slots a frame after it shows: their lines were rendered during the load, so the
// frames that open it render no text (a line cost its frame about 0.25 ms).
TEST_F(LevelTemplate, TheOpeningPanelsLinesAreRenderedDuringTheLoad) {
  boot();
  e().setRendering(true);
  loadTemplated("17");
  const ke::TextCache::Stats before = e().module<ke::RenderModule>()->text().stats();
  g.frames(3);
  ASSERT_EQ(textAt("master/UI/Objectives/Panel/Slot1/Text"), "Collide less than 10 times");
  ASSERT_TRUE(path("master/UI/Objectives/Panel/Slot1/Text")->activeInHierarchy());
  const ke::TextCache::Stats after = e().module<ke::RenderModule>()->text().stats();
  EXPECT_GT(after.hits, before.hits) << "the panel's texts were not drawn";
  EXPECT_EQ(after.misses, before.misses) << "a text was rendered as the panel opened";
}

TEST_F(LevelTemplate, EndScreenPaysAndItsNextButtonLoadsTheNextLevel) {
  loadTemplated("17");
  openLevel();
  m->timeCount = 20;
  m->end();
  g.seconds(1.7f);
  EXPECT_TRUE(path("master/UI/End")->activeInHierarchy());
  g.frames(2);
  EXPECT_EQ(textAt("master/UI/End/Panel/Title"), "Wow! Level 17 finished!");
  EXPECT_TRUE(path("master/UI/End/Panel/Objectives/Slot0/Mark")->activeSelf());
  EXPECT_EQ(prefs().getInt("money"), 2);
  shot("end");
  press("master/UI/End/Panel/Next");
  EXPECT_EQ(requestedScene(), "18");
  press("master/UI/End/Panel/Levels");
  EXPECT_EQ(requestedScene(), "LevelSelector");
}

TEST_F(LevelTemplate, PauseMenuStopsShowsTheBannerAndResumesAfterTheCountdown) {
  loadTemplated("12");
  g.seconds(2.2f);
  press("master/UI/PauseButton");
  g.frames(1);  // the pause goes through the interface's animator (the back key's way too), in its late update
  EXPECT_EQ(e().time().timeScale, 0.0f);
  EXPECT_TRUE(path("master/UI/pauseMenu")->activeInHierarchy());
  EXPECT_EQ(loaderObj->get<pubmanager>()->k, 0);
  shot("pause");
  press("master/UI/pauseMenu/Resume");
  g.frames(1);
  EXPECT_EQ(loaderObj->get<pubmanager>()->k, 1);
  EXPECT_FALSE(path("master/UI/pauseMenu")->activeInHierarchy());
  EXPECT_TRUE(path("master/UI/Countdown")->activeInHierarchy());
  g.frames(118);  // 120 frames from the press, the one that started the countdown included
  EXPECT_EQ(e().time().timeScale, 0.0f);
  g.frames(1);
  EXPECT_EQ(e().time().timeScale, 1.0f);
}

TEST_F(LevelTemplate, NothingInPlaySitsUnderTheBrakeCorner) {
  loadTemplated("3");
  openLevel();
  // The brake corner: the right fifth of the screen, bottom third (in UI units of a 1280 x 720 screen).
  const ke::RectF brake{1280 * 0.8f, 0, 1280 * 0.2f, 720 / 3.0f};
  for (const char* p : {"master/UI/Timer", "master/UI/PauseButton", "master/UI/Dialogue"}) {
    ke::GameObject* o = path(p);
    ASSERT_NE(o, nullptr) << p;
    ke::RectF r;
    ASSERT_TRUE(ke::uiCanvasRect(*o, 1280, 720, r)) << p;
    // Canvas pixels have y down: turn the rectangle y-up to compare.
    const float bottom = 720 - (r.y + r.h);
    const bool overlaps = r.x < brake.x + brake.w && r.x + r.w > brake.x && bottom < brake.y + brake.h && bottom + r.h > brake.y;
    EXPECT_FALSE(overlaps) << p;
  }
}

TEST_F(LevelTemplate, TouchedItemShowsItsPickupEffectAndFulfilsItsObjective) {
  loadTemplated("4");  // Finish in 17 seconds; Collect Item 1
  openLevel();
  ke::GameObject* item = path("Item");
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(m->items.size(), 1u);
  ke::GameObject* col = item->findChild("Col");
  ASSERT_NE(col, nullptr);
  EXPECT_EQ(col->tag, "Itemcol");
  m->itemTouched(col->parent());
  EXPECT_EQ(m->fulfilledobjs, (std::vector<int>{0, 1}));
  EXPECT_FALSE(item->activeSelf());
  int effects = 0;
  for (const auto& o : e().world().objects())
    if (o->name == "Pickup" && !o->parent() && o->activeInHierarchy()) ++effects;
  EXPECT_EQ(effects, 1);
}

TEST_F(LevelTemplate, DialogueLineIsTypedIntoThePanel) {
  loadTemplated("1");
  stringbool s;
  s.text = "Welcome, pilot. Fly through the gates and keep clear of the red.";
  s.talker = "TOWER";
  m->texts = {s};
  g.seconds(2.1f);
  EXPECT_TRUE(path("master/UI/Dialogue")->activeInHierarchy());
  ASSERT_TRUE(g.framesUntil([&] { return m->continueSpam; }));
  EXPECT_EQ(textAt("master/UI/Dialogue/Line"), s.text);
  EXPECT_EQ(textAt("master/UI/Dialogue/Talker"), "TOWER");
  shot("dialogue");
}

}  // namespace

namespace {

SDL_Event windowEvent(Uint8 what) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = what;
  return ev;
}

// The window losing focus (or P) pauses a level as its pause button does; away, nothing more is asked; asked while
// the pause screen is up, no pause is left waiting to come back after the countdown.
TEST_F(LevelTemplate, LeavingTheWindowOpensThePauseScreenOnceAndLeavesNothingWaiting) {
  loadTemplated("12");
  WindowInput w;
  openLevel();
  ASSERT_EQ(e().time().timeScale, 1.0f);
  ASSERT_FALSE(path("master/UI/pauseMenu")->activeInHierarchy());
  SDL_Event p{};
  p.type = SDL_KEYDOWN;
  p.key.keysym.sym = SDLK_p;

  const Uint8 ways[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED};
  for (Uint8 way : ways) {
    w.handle(windowEvent(way), e().input());
    w.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), e().input());  // still away: asks nothing more
    EXPECT_TRUE(w.away());
    g.frames(2);
    EXPECT_EQ(e().time().timeScale, 0.0f) << int(way);
    EXPECT_TRUE(path("master/UI/pauseMenu")->activeInHierarchy()) << int(way);
    EXPECT_EQ(loaderObj->get<pubmanager>()->k, 0) << "the banner, as the pause button shows it";
    w.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), e().input());
    EXPECT_FALSE(w.away());
    g.frames(5);
    EXPECT_TRUE(path("master/UI/pauseMenu")->activeInHierarchy()) << "coming back leaves the pause screen up";
    w.handle(p, e().input());  // P while paused: nothing
    g.frames(2);
    press("master/UI/pauseMenu/Resume");
    g.frames(125);
    EXPECT_EQ(e().time().timeScale, 1.0f) << "the countdown resumes and nothing pauses again";
    EXPECT_FALSE(path("master/UI/pauseMenu")->activeInHierarchy());
  }

  w.handle(p, e().input());
  g.frames(2);
  EXPECT_TRUE(path("master/UI/pauseMenu")->activeInHierarchy()) << "P";
  press("master/UI/pauseMenu/Resume");
  g.frames(125);
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  w.handle(background, e().input());
  g.frames(2);
  EXPECT_TRUE(path("master/UI/pauseMenu")->activeInHierarchy()) << "the phone's background event";
}

}  // namespace

namespace {

// On the death panel a tap on the pause button only pauses: the panel waits for a tap of its own after the resume.
TEST_F(LevelTemplate, ATapOnThePauseButtonOverTheDeathPanelOnlyPauses) {
  loadTemplated("12");
  openLevel();
  die();
  g.seconds(1.7f);
  ASSERT_TRUE(path("master/UI/Death")->activeInHierarchy());
  ke::GameObject* before = m->currentplayer.get();
  g.tap({1200, 650});  // the pause button, top right
  g.frames(2);
  EXPECT_TRUE(path("master/UI/pauseMenu")->activeInHierarchy());
  g.seconds(1.5f);
  g.tap({640, 300});  // the pause screen's shade, not a button
  g.seconds(0.5f);
  press("master/UI/pauseMenu/Resume");
  g.frames(130);
  ASSERT_EQ(e().time().timeScale, 1.0f);
  g.seconds(1.5f);
  EXPECT_TRUE(path("master/UI/Death")->activeInHierarchy()) << "no respawn behind the pause";
  EXPECT_EQ(m->currentplayer.get(), before);
  g.tap();
  g.seconds(1.5f);
  EXPECT_FALSE(path("master/UI/Death")->activeInHierarchy());
  EXPECT_NE(m->currentplayer.get(), nullptr);
  EXPECT_NE(m->currentplayer.get(), before) << "the panel's own tap respawns";
}

}  // namespace

namespace {

// The end screen shows the run's time beside the best one, or marks a new best.
struct EndTimes : LevelTemplate {
  std::string finish(float stored, float run) {
    loadTemplated("17");
    if (stored > 0) prefs().setFloat("scorelv17", stored);
    openLevel();
    m->timeCount = run;
    m->end();
    g.seconds(1.8f);
    EXPECT_TRUE(path("master/UI/End")->activeInHierarchy());
    return textAt("master/UI/End/Panel/Times");
  }
};
TEST_F(EndTimes, AFirstFinishIsANewBest) { EXPECT_EQ(finish(0, 20.5f), "New best time! 20.5s"); }
TEST_F(EndTimes, AQuickerRunIsANewBest) {
  EXPECT_EQ(finish(30, 12.34f), "New best time! 12.34s");
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv17"), 12.34f);
  shot("end_times");
}
TEST_F(EndTimes, ASlowerRunShowsBoth) {
  EXPECT_EQ(finish(18, 20), "Time 20s   Best 18s");
  EXPECT_FLOAT_EQ(prefs().getFloat("scorelv17"), 18);
}

}  // namespace

namespace {

using namespace kestrel;

stringbool sayLine(const char* text) {
  stringbool s;
  s.text = text;
  return s;
}

struct TapSignOnTemplate : LevelTemplate {
  ke::GameObject* sign() { return path("master/UI/Dialogue/Tap"); }
  bool signShows() { return sign() && sign()->activeInHierarchy(); }
  void typedOut() {
    ASSERT_TRUE(g.framesUntil([&] { return m->continueSpam; }, 2000));
    g.frames(2);
  }
};

// The steering finger still held when a line ends: the game stands still, and the sign says to lift it first.
TEST_F(TapSignOnTemplate, ALineWaitingForATapSaysToLiftAHeldFingerThenToTap) {
  loadTemplated("1");  // level 1 has no objectives panel: its dialogue starts at once
  m->texts = {sayLine("Steer."), sayLine("Go.")};
  g.hold({300, 360});
  typedOut();
  ASSERT_TRUE(signShows());
  EXPECT_EQ(textAt("master/UI/Dialogue/Tap"), "lift your finger, then tap");
  g.seconds(1.0f);
  EXPECT_EQ(m->textState, 0) << "a held finger is not a tap";
  g.lift();
  g.frames(2);
  EXPECT_EQ(textAt("master/UI/Dialogue/Tap"), "tap to continue \u25b6");
  g.tap();
  g.frames(2);
  EXPECT_EQ(m->textState, 1);
  EXPECT_FALSE(signShows()) << "no sign while a line is being typed";
  typedOut();
  EXPECT_TRUE(signShows());
  EXPECT_EQ(textAt("master/UI/Dialogue/Tap"), "tap to continue \u25b6") << "no finger held: straight to the tap";
  g.tap();
  g.frames(2);
  EXPECT_FALSE(signShows());
  EXPECT_EQ(e().time().timeScale, 1.0f);
}

TEST_F(TapSignOnTemplate, SpeaksFrench) {
  loadTemplated("1");
  e().platform().language = "French";
  m->texts = {sayLine("Vole.")};
  g.hold();
  typedOut();
  EXPECT_EQ(textAt("master/UI/Dialogue/Tap"), "levez le doigt, puis touchez");
  g.lift();
  g.frames(2);
  EXPECT_EQ(textAt("master/UI/Dialogue/Tap"), "touchez pour continuer \u25b6");
}

// A restart or a load under a held finger: the objectives panel asks to lift it too, then to tap to start.
TEST_F(TapSignOnTemplate, TheObjectivesPanelAsksToLiftAHeldFingerFirst) {
  loadTemplated("17");
  g.hold({300, 360});
  g.seconds(0.6f);
  ASSERT_TRUE(path("master/UI/Objectives")->activeInHierarchy());
  EXPECT_EQ(textAt("master/UI/Objectives/Panel/Hint"), "Lift your finger, then tap");
  g.lift();
  g.frames(2);
  EXPECT_EQ(textAt("master/UI/Objectives/Panel/Hint"), "Tap to start");
  g.tap();
  g.frames(2);
  EXPECT_FALSE(path("master/UI/Objectives")->activeInHierarchy());
}

// A crash with the finger still on the screen: the death panel's hint asks to lift it before the tap that goes on.
TEST_F(TapSignOnTemplate, TheDeathPanelAsksToLiftAHeldFingerFirst) {
  loadTemplated("1");
  prefs().setInt("level1", 1);  // no dialogue
  g.seconds(1.0f);
  ASSERT_NE(m->currentplayer.get(), nullptr);
  g.hold({300, 360});
  g.frames(2);
  die();
  ASSERT_TRUE(g.framesUntil([&] { return path("master/UI/Death")->activeInHierarchy(); }, 300));
  g.frames(2);
  EXPECT_EQ(textAt("master/UI/Death/Hint"), "Lift your finger, then tap");
  g.lift();
  g.frames(2);
  EXPECT_EQ(textAt("master/UI/Death/Hint"), "Tap to try again");
}

}  // namespace

namespace {

using namespace kestrel;

struct DeathFlashOnTemplate : LevelTemplate {
  deathFlash* flash() { return path("master/UI/Flash")->get<deathFlash>(); }
  float alpha() { return path("master/UI/Flash")->get<ke::UIImage>()->color.a; }
  void start(int quality) {
    loadTemplated("1");
    prefs().setInt("level1", 1);  // no dialogue
    e().platform().qualityLevel = quality;
    g.seconds(1.0f);
    ASSERT_NE(m->currentplayer.get(), nullptr);
    EXPECT_EQ(alpha(), 0.0f) << "nothing shows in play";
  }
};

TEST_F(DeathFlashOnTemplate, ADeathFlashesTheScreenBriefly) {
  start(0);
  die();
  g.frames(2);
  EXPECT_GT(flash()->left(), 0.0f);
  EXPECT_GT(alpha(), 0.2f);
  g.seconds(0.5f);
  EXPECT_EQ(alpha(), 0.0f) << "gone before the death panel";
  EXPECT_FALSE(path("master/UI/Death")->activeInHierarchy());
}

TEST_F(DeathFlashOnTemplate, NoFlashInReducedQualityNorAtTheFinish) {
  start(1);
  die();
  g.frames(2);
  EXPECT_EQ(flash()->left(), 0.0f);
  EXPECT_EQ(alpha(), 0.0f);

  start(0);
  ke::GameObject* craft = m->currentplayer.get();
  craft->setActive(false);  // as the craft does in the end zone
  m->end();
  g.frames(3);
  EXPECT_EQ(flash()->left(), 0.0f) << "a finish is not a death";
}

}  // namespace

namespace {

using namespace kestrel;

// A level has its music, under the music mixer, and every button of its interface clicks.
TEST_F(LevelTemplate, ALevelPlaysItsMusicAndItsButtonsClick) {
  loadTemplated("1");
  prefs().setInt("level1", 1);
  g.seconds(1.0f);
  auto* music = path("master/UI/Sounds/Music")->get<ke::AudioSource>();
  auto* click = path("master/UI/Sounds/Click")->get<ke::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->mixer, ke::MixGroup::Music) << "so the music option mutes it";
  EXPECT_FALSE(click->isPlaying());
  press("master/UI/PauseButton");
  EXPECT_TRUE(click->isPlaying());
  EXPECT_EQ(click->mixer, ke::MixGroup::Sfx);
}

}  // namespace

namespace {

using namespace kestrel;

// The level's music holds still while the game is paused and goes on after the countdown, which beeps on 3, 2 and 1.
TEST_F(LevelTemplate, TheMusicHoldsWhilePausedAndTheCountdownBeepsOnEachNumber) {
  loadTemplated("12");
  g.seconds(2.2f);
  auto* music = path("master/UI/Sounds/Music")->get<ke::AudioSource>();
  auto* tick = path("master/UI/Sounds/Tick")->get<ke::AudioSource>();
  ASSERT_TRUE(music->isPlaying());
  press("master/UI/PauseButton");
  g.frames(1);
  EXPECT_TRUE(music->isPaused());
  press("master/UI/pauseMenu/Resume");
  g.frames(1);
  std::vector<std::string> beepsOn;
  bool wasPlaying = false;
  for (int f = 0; f < 130; ++f) {
    const bool playing = tick->isPlaying() && tick->time() < 0.05f;
    if (playing && !wasPlaying) beepsOn.push_back(textAt("master/UI/Countdown/Number"));
    wasPlaying = playing;
    EXPECT_TRUE(e().time().timeScale == 1.0f || music->isPaused()) << "frame " << f;
    g.frames(1);
  }
  EXPECT_EQ(beepsOn, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(e().time().timeScale, 1.0f);
  EXPECT_TRUE(music->isPlaying()) << "the music goes on with the game";
}

}  // namespace
