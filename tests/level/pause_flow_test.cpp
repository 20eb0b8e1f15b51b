/*
 * Checks how pausing stops the game and how it resumes, by running frames and reading the time
 * scale and the objects' active states. The Pause fixture wires hand-made objects to a pauseGame,
 * so build() has to run before its pointers are used. The last test goes through the loaded
 * level's own pause and the loader's pubmanager, and counts seconds instead of frames.
 */
#include <gtest/gtest.h>

#include "level/pauseGame.hpp"
#include "level_flow_fixture.hpp"
#include "services/pubmanager.hpp"

namespace {

using namespace kestrel;
using test::flow::LevelFlow;

struct Pause : LevelFlow {
  pauseGame* pg = nullptr;
  ke::GameObject *menu = nullptr, *panel = nullptr, *number = nullptr, *mask = nullptr, *maskBack = nullptr;

  void build() {
    load("1");
    g.frames(1);
    ke::World& w = e().world();
    menu = w.createObject("PauseMenu");
    panel = w.createObject("Countdown");
    number = w.createObject("Number", panel);
    number->addComponent<ke::UIText>();
    maskBack = w.createObject("Shade");
    maskBack->addComponent<ke::UIImage>();
    mask = w.createObject("Mask", maskBack);
    mask->setActive(false);
    panel->setActive(false);
    menu->setActive(false);
    pg = w.createObject("Pauser")->addComponent<pauseGame>();
    pg->pauseMenu = menu;
    // Only the number and the mask are handed over; the countdown panel and the shade, which the
    // tests also watch, are tied to them as parents.
    pg->tim321 = number;
    pg->mask = mask;
  }
};

TEST_F(Pause, PauseOpensTheMenuAndStopsTheGame) {
  build();
  pg->Pause();
  EXPECT_EQ(e().time().timeScale, 0.0f);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_FALSE(maskBack->get<ke::UIImage>()->enabled());
  // Back to 1, so that the 0 read next can only come from pause2().
  e().time().timeScale = 1;
  pg->pause2();
  EXPECT_EQ(e().time().timeScale, 0.0f);
}

// The countdown counts rendered frames: 40 per number, 120 in all, whatever the frame length or the time scale.
TEST_F(Pause, CountdownLasts120FramesWhateverTheTimeScale) {
  // About 60, 30 and 144 frames a second after a pause, then a countdown started while the game
  // still runs at scale 1.
  const struct {
    int64_t frameNs;
    bool paused;
  } cases[] = {{16666667, true}, {33333333, true}, {6944444, true}, {16666667, false}};
  for (const auto& c : cases) {
    build();
    if (c.paused) pg->Pause();
    pg->unp();
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    std::string shownAt[121];
    float scaleAt[121];
    for (int f = 1; f <= 120; ++f) {
      g.frames(1, c.frameNs);
      shownAt[f] = ui::text(number);
      scaleAt[f] = e().time().timeScale;
    }
    const float before = c.paused ? 0.0f : 1.0f;
    EXPECT_EQ(shownAt[1], "3");
    EXPECT_EQ(shownAt[39], "3");
    EXPECT_EQ(shownAt[40], "2");
    EXPECT_EQ(shownAt[79], "2");
    EXPECT_EQ(shownAt[80], "1");
    EXPECT_EQ(scaleAt[119], before) << "frame " << c.frameNs;
    EXPECT_EQ(scaleAt[120], 1.0f) << "frame " << c.frameNs;
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(mask->activeSelf() || !c.paused) << "the countdown leaves the mask as it is";
  }
}

TEST_F(LevelFlow, LevelPauseShowsTheBannerAndResumesHalfARealSecondLater) {
  load("1");
  g.frames(1);
  pubmanager* pub = loaderObj->get<pubmanager>();
  m->pause();
  EXPECT_EQ(e().time().timeScale, 0.0f);
  EXPECT_EQ(pub->k, 0);
  m->unPause();
  EXPECT_EQ(pub->k, 1);
  // 0.45 s and then 0.1 s more bracket the half second. The time scale is 0 meanwhile, so a wait
  // in scaled time would never end.
  g.seconds(0.45f);
  EXPECT_EQ(e().time().timeScale, 0.0f);
  g.seconds(0.1f);
  EXPECT_EQ(e().time().timeScale, 1.0f);
}

}  // namespace
