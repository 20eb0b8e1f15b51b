/*
 * Runs the advert manager on a loader that has no advert controller beside it. Each test boots a
 * fresh engine and takes the manager from the loader that startLoader makes. One test follows the
 * banner state through a scene change, the other leaves interstitial requests waiting.
 */
#include <gtest/gtest.h>

#include "services/pubmanager.hpp"
#include "support/game_fixture.hpp"

namespace {

// Records the named messages an advert controller would receive.
struct AdControllerProbe : ke::Component {
  KE_COMPONENT(AdControllerProbe, ke::Component)
 public:
  std::vector<std::string> got;
  static void schema(ke::Schema& s) {
    for (const char* m : {"CreateBannerUpperLeft", "B1Show", "B1Hide", "B1Destroy", "SmartBottom",
                          "LoadInterstitialAd", "ShowInterstitialAd"})
      s.method(m, &AdControllerProbe::noop);
  }
  void noop() {}
};

struct PubRun : ::testing::Test {
  kestrel::test::GameFixture g{false};
  kestrel::pubmanager* pub = nullptr;
  void SetUp() override {
    g.boot();
    g.engine().registry().add<AdControllerProbe>();
    // Has to pass before the lookup below, which uses the loader without a check.
    ASSERT_NE(g.startLoader(), nullptr);
    pub = g.engine().world().find("loader")->get<kestrel::pubmanager>();
  }
};

TEST_F(PubRun, BannerStateFollowsShowAndHideAcrossScenes) {
  EXPECT_EQ(pub->k, 1);
  pub->showtop();
  EXPECT_EQ(pub->k, 0);
  // An empty scene: the loader outlives the change through its DontDestroy component, which keeps
  // pub valid.
  g.addScene("Other", R"({"format":1,"objects":[]})");
  ASSERT_TRUE(g.load("Other"));
  g.frames(2);
  EXPECT_EQ(pub->k, 0) << "the manager lives on the loader for the whole run";
  pub->hidetop();
  EXPECT_EQ(pub->k, 1);
}

TEST_F(PubRun, InterstitialRequestsWaitForAnAdvertNothingLoads) {
  g.engine().time().timeScale = 0;  // requests wait in frames, paused or not
  pub->inter();
  pub->inter();
  // seconds() counts real time, so this wait ends even with the time scale at 0.
  g.seconds(5);
  EXPECT_EQ(pub->pendingInterstitials(), 2);
  EXPECT_EQ(g.logCount("has no receiver"), 0) << "offline and without a controller nothing is sent";
}

}  // namespace
