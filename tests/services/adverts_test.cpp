// Adverts on the stand-in service: the top banner following pause and end screens on real time, the interstitial
// cadence between levels, the ad removal, and the faults a real service has (no fill, slow load, offline).
#include "engine/ui/ui_text.hpp"
#include "online_fixture.hpp"

namespace kestrel::test::online {
namespace {

TEST_F(Online, TheTopBannerFollowsPauseWithinOneRealSecondWhileTimeStands) {
  start();
  lvMaster* m = level("5");
  g.frames(2);
  m->pause();
  ASSERT_EQ(e().time().timeScale, 0.0f);
  // The first pause of the run creates the banner; its advert arrives a moment later.
  EXPECT_GT(secondsUntil([&] { return ads()->topBannerOnScreen(); }, 4), 0) << "shown at last";
  m->unPause();
  const float hidden = secondsUntil([&] { return !ads()->topBannerOnScreen(); }, 3);
  EXPECT_GE(hidden, 0);
  EXPECT_LE(hidden, 1.05f);
  g.seconds(1);
  m->pause();
  const float shown = secondsUntil([&] { return ads()->topBannerOnScreen(); }, 3);
  EXPECT_GE(shown, 0);
  EXPECT_LE(shown, 1.05f) << "paused: the cycle runs on real time";
  EXPECT_TRUE(at("AdBannerTop")->activeInHierarchy()) << "drawn over the game";
  m->unPause();
  g.seconds(1.1f);
  // The end screen shows it too.
  m->end();
  const float atEnd = secondsUntil([&] { return ads()->topBannerOnScreen(); }, 3);
  EXPECT_GE(atEnd, 0);
  EXPECT_LE(atEnd, 1.05f);
}

TEST_F(Online, AnInterstitialPlaysOnTheWayFromThreeToFourButNotFromFourToFive) {
  start();
  g.seconds(2);  // the first interstitial the manager asked for at start has loaded
  ASSERT_TRUE(ads()->ready());
  for (auto [from, adverts] : {std::pair{"3", 1}, std::pair{"4", 0}}) {
    SCOPED_TRACE(from);
    lvMaster* m = level(from);
    g.frames(1);
    const int before = ads()->interstitialsShown();
    m->loadNext();
    loader->get<loadlevel>()->stopSequence("fade");  // stay here: the next scene is not part of the fixture
    g.seconds(0.2f);
    EXPECT_EQ(ads()->interstitialsShown() - before, adverts);
    EXPECT_EQ(ads()->interstitialOnScreen(), adverts == 1);
    if (adverts) {
      EXPECT_TRUE(at("AdInterstitial")->activeInHierarchy());
      press("AdInterstitial/Tap");  // a tap closes it
      g.frames(2);
      EXPECT_FALSE(ads()->interstitialOnScreen());
      EXPECT_GT(secondsUntil([&] { return ads()->ready(); }, 4), 0) << "the next one is loaded";
    }
  }
}

TEST_F(Online, OnTheWayToTheSelectorOneTimeInThreeBySeededDraw) {
  start();
  lvMaster* m = level("6");
  g.seconds(2);
  int played = 0;
  for (int round = 0; round < 9; ++round) {
    ASSERT_GT(secondsUntil([&] { return ads()->ready() && !ads()->interstitialOnScreen(); }, 10), -1);
    ke::Random copy = e().random();
    const bool expected = copy.range(0, 3) == 0;
    const int before = ads()->interstitialsShown();
    m->loadMain();
    loader->get<loadlevel>()->stopSequence("fade");
    g.frames(3);
    EXPECT_EQ(ads()->interstitialsShown() - before, expected ? 1 : 0) << "round " << round;
    played += expected;
    g.seconds(5.2f);  // an interstitial closes by itself
  }
  EXPECT_GT(played, 0);
  EXPECT_LT(played, 9);
}

TEST_F(Online, AdRemovalStopsEveryAdvertAndTheOfferSaysThankYou) {
  start({{"Admob", 1}, {"upgrade4", 1}});
  pub()->showtop();
  pub()->startbottom();
  pub()->inter();
  g.seconds(6);
  EXPECT_FALSE(ads()->topBannerOnScreen());
  EXPECT_FALSE(ads()->bottomBannerOnScreen());
  EXPECT_FALSE(ads()->hasFirstBanner()) << "the one request only initialised the package";
  EXPECT_EQ(ads()->interstitialsShown(), 0);
  EXPECT_EQ(pub()->pendingInterstitials(), 1) << "the request waits for ever";
  EXPECT_EQ(at("AdBannerTop"), nullptr);
  press("Canvas/ShopButton");
  g.frames(1);
  ke::GameObject* thanks = at("Shop/Screen/Upgrades/Up4/Thanks");
  ASSERT_NE(thanks, nullptr);
  EXPECT_EQ(thanks->get<ke::UIText>()->text, "Thank You.");
}

TEST_F(Online, BuyingTheAdRemovalKeepsABannerThatExistsUntilItIsDestroyed) {
  start();
  pub()->showtop();
  ASSERT_GT(secondsUntil([&] { return ads()->topBannerOnScreen(); }, 4), 0);
  prefs().setInt(keys::Admob, 1);
  g.seconds(2);
  EXPECT_TRUE(ads()->topBannerOnScreen());
  pub()->destroyads();
  g.frames(2);
  EXPECT_FALSE(ads()->topBannerOnScreen());
  EXPECT_FALSE(ads()->hasFirstBanner());
}

TEST_F(Online, FaultsNoFillSlowLoadAndOffline) {
  struct Case {
    const char* name;
    bool noFill, slowLoad, online;
  } cases[] = {{"no fill", true, false, true}, {"slow load", false, true, true}, {"offline", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineHarness h;
    h.start({}, c.online);
    h.ads()->noFill = c.noFill;
    h.ads()->slowLoad = c.slowLoad;
    h.pub()->showtop();
    h.pub()->inter();
    h.g.seconds(4);
    EXPECT_FALSE(h.ads()->topBannerOnScreen());
    EXPECT_EQ(h.ads()->interstitialsShown(), 0);
    EXPECT_EQ(h.pub()->pendingInterstitials(), 1) << "the request keeps waiting";
    if (c.noFill) continue;
    // A slow service gets there in the end; an offline phone once it is back online and asks again (a waiting
    // request does not ask twice).
    if (!c.online) {
      h.e().platform().internetReachable = true;
      h.pub()->inter();
    }
    EXPECT_GT(h.secondsUntil([&] { return h.ads()->topBannerOnScreen(); }, 20), 0);
    EXPECT_GE(h.secondsUntil([&] { return h.ads()->interstitialsShown() == 1; }, 20), 0);
  }
}

}  // namespace
}  // namespace kestrel::test::online
