// The shop's buttons: their looks at the price and one below, the upgrade levels to their maximum, the money
// label, never a negative balance, and the shop's way in and out.
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/level_ui.hpp"
#include "shop_fixture.hpp"

namespace kestrel::test::shop {
namespace {

bool sameColour(ke::Color a, ke::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(ShopRun, LotteryButtonAtThePriceAndOneBelow) {
  open();
  auto* b = lottery();
  ASSERT_GT(b->cost, 0);
  ASSERT_EQ(b->img.size(), b->clable.size());
  for (int delta : {0, -1}) {
    SCOPED_TRACE(delta);
    prefs().setInt(keys::money, b->cost + delta);
    b->refresh();
    const bool affordable = delta == 0;
    EXPECT_EQ(pressable(kLottery), affordable);
    for (size_t i = 0; i < b->img.size(); ++i)
      EXPECT_TRUE(sameColour(b->img[i]->color, affordable ? b->clable[i] : b->cldisable[i])) << "image " << i;
    for (size_t i = 0; i + 1 < b->txt.size(); ++i) EXPECT_FLOAT_EQ(b->txt[i]->color.a, affordable ? 1.0f : 0.5f);
    EXPECT_TRUE(sameColour(b->txt.back()->color, affordable ? ke::Color{1, 1, 1, 1} : ke::Color{1, 0, 0, 1}));
  }
  // A press on the greyed button does nothing.
  press(kLottery);
  EXPECT_EQ(money(), b->cost - 1);
  EXPECT_EQ(ownedSkins(), 1);
}

TEST_F(ShopRun, UpgradeButtonAtThePriceAndOneBelowAndAtTheMaximum) {
  open();
  for (int u = 0; u <= 4; ++u) {
    SCOPED_TRACE(u);
    auto* b = up(u);
    ASSERT_GT(b->cost, 0);
    for (int delta : {0, -1}) {
      prefs().setInt(keys::money, b->cost + delta);
      b->refresh();
      EXPECT_EQ(pressable(upPath(u)), delta == 0);
      for (const buttonmanager& p : b->img) {
        if (p.img) { EXPECT_TRUE(sameColour(p.img->color, delta == 0 ? p.able : p.disable)); }
        if (p.txt) { EXPECT_TRUE(sameColour(p.txt->color, delta == 0 ? p.able : p.disable)); }
      }
    }
    // At the maximum a short balance does not grey it, but it is locked and its price hidden.
    prefs().setInt(keys::upgrade(u), b->maxLevel());
    b->refresh();
    EXPECT_FALSE(pressable(upPath(u)));
    for (const buttonmanager& p : b->img)
      if (p.img) { EXPECT_TRUE(sameColour(p.img->color, p.able)); }
    EXPECT_FALSE(b->img.back().txt->gameObject().activeInHierarchy());
  }
}

TEST_F(ShopRun, EachUpgradeRisesLevelByLevelToItsMaximum) {
  open({{"money", 500}});
  struct Case {
    int u, max;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    auto* b = up(c.u);
    EXPECT_EQ(b->maxLevel(), c.max);
    for (int level = 0; level <= c.max; ++level) {
      EXPECT_EQ(prefs().getInt(keys::upgrade(c.u)), level);
      EXPECT_EQ(b->title->text, b->itemNames[size_t(level)]);
      for (int k = 0; k <= c.max; ++k) EXPECT_EQ(b->illustration[size_t(k)]->activeSelf(), k == level) << k;
      EXPECT_EQ(pressable(upPath(c.u)), level < c.max);
      const int before = money();
      press(upPath(c.u));
      EXPECT_EQ(money(), level < c.max ? before - b->cost : before);
    }
    EXPECT_EQ(prefs().getInt(keys::upgrade(c.u)), c.max);
    // Past the button, a direct call at the maximum buys nothing either.
    const int before = money();
    b->Pay();
    EXPECT_EQ(money(), before);
    EXPECT_EQ(prefs().getInt(keys::upgrade(c.u)), c.max);
  }
  EXPECT_EQ(prefs().getInt(keys::Admob), 1) << "the ad removal turns adverts off";
}

// Mended: Pay did not test the balance, so two presses in one frame could take it below zero.
TEST_F(ShopRun, TwoPressesInOneFrameNeverTakeTheBalanceBelowZero) {
  open();
  prefs().setInt(keys::money, lottery()->cost);
  lottery()->refresh();
  lottery()->Pay();
  lottery()->Pay();
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(ownedSkins(), 2);
  prefs().setInt(keys::money, up(3)->cost);
  up(3)->Pay();
  up(3)->Pay();
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(prefs().getInt(keys::upgrade(3)), 1);
  // A balance already wrong (negative) buys nothing and is not made worse.
  prefs().setInt(keys::money, -4);
  up(2)->Pay();
  lottery()->Pay();
  EXPECT_EQ(money(), -4);
}

TEST_F(ShopRun, TheMoneyLabelFollowsThePurchaseWithinThreeTenthsOfASecond) {
  open();
  ke::GameObject* label = at("Shop/Screen/Balance/Money");
  EXPECT_EQ(ui::text(label), "0") << "no money key: 0";
  prefs().setInt(keys::money, 12);
  g.seconds(0.3f);
  EXPECT_EQ(ui::text(label), "12");
  lottery()->refresh();  // the button follows the balance when the shop refreshes it
  press(kLottery);
  const int after = money();
  ASSERT_EQ(after, 12 - lottery()->cost);
  int frames = 0;
  while (ui::text(label) != std::to_string(after) && frames < 60) {
    g.frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 19) << "0.3 s at 60 frames a second, and the frame it lands in";
  // Paused, the label keeps what it showed.
  g.engine().time().timeScale = 0;
  prefs().setInt(keys::money, 40);
  g.seconds(1);
  EXPECT_EQ(ui::text(label), std::to_string(after));
}

TEST_F(ShopRun, OpensByTapFromTheTitleAndTheSelectorAndTheBackKeyLeaves) {
  open();
  EXPECT_FALSE(at("Canvas")->activeSelf()) << "the title's own buttons are out of reach under the shop";
  g.engine().input().pressBack();
  g.frames(2);
  EXPECT_FALSE(screen()->isOpen());
  EXPECT_TRUE(at("Canvas")->activeSelf());

  prefs().setInt(keys::level(1), 1);  // the selector is reachable once level 1 is done
  ASSERT_TRUE(g.load("LevelSelector")) << g.logText();
  g.frames(2);
  // A real tap on the selector's shop button.
  ke::GameObject* button = at("Canvas/ShopButton");
  ke::RectF r;
  ASSERT_TRUE(ke::uiCanvasRect(*button, 1280, 720, r));
  g.tap({r.x + r.w / 2, 720 - (r.y + r.h / 2)});
  g.frames(1);
  EXPECT_TRUE(screen()->isOpen());
  press("Shop/Screen/Back");
  EXPECT_FALSE(screen()->isOpen());
}

}  // namespace
}  // namespace kestrel::test::shop
