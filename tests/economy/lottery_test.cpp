// The skins lottery: the draw bands, the reveal, the last skin, and the faults of a double draw mended.
#include <map>
#include <set>

#include "economy/skinInGrid.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "shop_fixture.hpp"

namespace kestrel::test::shop {
namespace {

TEST(LotteryBand, FavoursTheLowSkinsWhileMoreThanEightRemain) {
  struct Case {
    int left;
    float r;
    int band;
  } cases[] = {{9, 0.3f, 3}, {9, 0.6f, 4}, {9, 0.9f, 9}, {9, 0.0f, 3}, {9, 0.5f, 4}, {9, 0.8f, 9},
               {35, 0.49f, 11}, {35, 0.79f, 17}, {35, 0.99f, 35}, {8, 0.1f, 8}, {8, 0.9f, 8}, {1, 0.2f, 1}};
  for (const Case& c : cases) EXPECT_EQ(lotteryBand(c.left, c.r), c.band) << c.left << " left, r = " << c.r;
}


struct Lottery : ShopRun {
  void ownBelow(int firstLeft) {
    for (int s = 0; s < firstLeft; ++s) prefs().setInt(keys::skin(s), 1);
    pm()->refresh();
  }
};

TEST_F(Lottery, NineLeftDrawsFromTheBandTheSeededSourceGives) {
  open({{"money", 100}});
  // Each band (r < 0.5, r < 0.8, the rest) at least once: the draw must match a copy of the random source.
  std::set<int> bandsSeen;
  for (int round = 0; round < 40 && bandsSeen.size() < 3; ++round) {
    for (int s = 27; s <= 35; ++s) prefs().setInt(keys::skin(s), 0);
    ownBelow(27);
    ASSERT_EQ(pm()->available.size(), 9u);
    ke::Random copy = g.engine().random();
    const float r = copy.value();
    const int band = lotteryBand(9, r);
    const int expected = 27 + copy.range(0, band);
    const int before = money();
    press(kLottery);
    EXPECT_EQ(pm()->lastWon(), expected) << "r = " << r;
    EXPECT_LT(pm()->lastWon(), 27 + band);
    EXPECT_EQ(money(), before - lottery()->cost);
    EXPECT_TRUE(prefs().isSet(keys::skin(expected)));
    bandsSeen.insert(band);
    g.engine().random().next();  // move the source on so the rounds see other values
  }
  EXPECT_EQ(bandsSeen, (std::set<int>{3, 4, 9}));
}

TEST_F(Lottery, WithEightLeftEverySkinIsEquallyLikely) {
  open();
  ownBelow(28);
  std::map<int, int> wins;
  const int draws = 1600;
  for (int k = 0; k < draws; ++k) {
    pm()->Command(0);  // the controller's draw alone; nobody pays here
    const int n = pm()->lastWon();
    ++wins[n];
    prefs().setInt(keys::skin(n), 0);
    pm()->refresh();
    ASSERT_EQ(pm()->available.size(), 8u);
  }
  ASSERT_EQ(wins.size(), 8u);
  for (auto [skin, count] : wins) {
    EXPECT_GE(skin, 28);
    EXPECT_NEAR(count, draws / 8, 55) << "skin " << skin;  // about four standard deviations
  }
}

TEST_F(Lottery, TheLastSkinClosesTheButton) {
  open({{"money", 10}});
  ownBelow(35);
  EXPECT_TRUE(pressable(kLottery));
  press(kLottery);
  EXPECT_EQ(pm()->lastWon(), 35);
  EXPECT_EQ(money(), 10 - lottery()->cost);
  g.seconds(1.1f);  // the reveal's refresh
  auto* b = lottery();
  EXPECT_FALSE(pressable(kLottery));
  EXPECT_EQ(b->txt.front()->text, "All skins unlocked !");
  EXPECT_EQ(b->txt.back()->text, "");
  EXPECT_FALSE(b->gameObject().child(b->gameObject().childCount() - 1)->activeSelf()) << "the price tag is hidden";
  // Nothing is left to win, so nothing is charged, whoever calls.
  const int left = money();
  b->Pay();
  EXPECT_EQ(money(), left);
}

TEST_F(Lottery, TheGridMarksTheSkinWonOneSecondLaterAndThePreviewShowsIt) {
  open({{"money", 10}});
  press(kLottery);
  const int n = pm()->lastWon();
  ASSERT_GE(n, 1);
  ke::GameObject* cell = pm()->skinsOnGrid[size_t(n)].get();
  EXPECT_FALSE(cell->child(1)->activeSelf());
  for (size_t s = 0; s < pm()->skins.size(); ++s)
    EXPECT_EQ(pm()->skins[s]->activeSelf(), int(s) == n) << "preview " << s;
  g.frames(1);
  EXPECT_TRUE(at("Shop/Screen/Won")->activeInHierarchy()) << "the draw's sub-screen";
  g.seconds(0.85f);
  EXPECT_FALSE(cell->child(1)->activeSelf());
  g.seconds(0.2f);
  EXPECT_TRUE(cell->child(1)->activeSelf());
  EXPECT_TRUE(cell->child(2)->activeSelf());
  pm()->closeSub();
  EXPECT_FALSE(at("Shop/Screen/Won")->activeSelf());
}

// Mended: a second draw within the reveal second once could draw, and charge for, the skin just won.
TEST_F(Lottery, TwoDrawsWithinTheRevealWinTwoDifferentSkinsAndChargeTwice) {
  open({{"money", 9}});
  ownBelow(33);  // 33, 34 and 35 left
  press(kLottery);
  const int first = pm()->lastWon();
  g.frames(2);
  press(kLottery);
  const int second = pm()->lastWon();
  EXPECT_NE(first, second);
  EXPECT_EQ(money(), 9 - 2 * lottery()->cost);
  EXPECT_EQ(ownedSkins(), 35);
  // A skin owned by another way since the last refresh is not for sale either.
  prefs().setInt(keys::skin(33 + 34 + 35 - first - second), 1);
  press(kLottery);
  EXPECT_EQ(money(), 9 - 2 * lottery()->cost) << "nothing left to win: nothing charged";
}

TEST_F(Lottery, OtherCommandsChangeNothing) {
  open({{"money", 10}});
  pm()->Command(3);
  pm()->Command(-1);
  EXPECT_EQ(pm()->draws(), 0);
  EXPECT_EQ(ownedSkins(), 1);
  lottery()->objId = 7;  // a button bound to no purchase takes no money
  lottery()->Pay();
  EXPECT_EQ(money(), 10);
}

TEST_F(Lottery, ClearingTheStoreAndOpeningTheShopWritesSkinZeroBack) {
  open();
  screen()->close();
  prefs().clearAll();
  EXPECT_EQ(prefs().getInt(keys::skin(0)), 0);
  screen()->open();
  EXPECT_EQ(prefs().getInt(keys::skin(0)), 1);
}

// The grid built at run time is the one the scene holds: seven columns of five, tiers, pictures, previews.
TEST_F(Lottery, TheGridBuilderMakesTheCellsTheSceneHolds) {
  open();
  ke::GameObject* grid = at("Shop/Screen/GridPanel/Grid");
  std::vector<ke::Vec3> baked;
  for (ke::GameObject* c : grid->children()) baked.push_back(c->localPosition());
  auto* builder = grid->get<skinInGrid>();
  builder->refresh = true;
  g.frames(1);
  EXPECT_FALSE(builder->refresh);
  ASSERT_EQ(grid->childCount(), 35);
  ke::GameObject* previews = builder->par.get();
  ASSERT_EQ(previews->childCount(), 35);
  for (int b = 1; b <= 35; ++b) {
    ke::GameObject* cell = grid->child(b - 1);
    const int a = (b - 1) / 5 + 1, c = (b - 1) % 5;
    EXPECT_EQ(cell->localPosition().x, float(a - 1) * -130) << b;
    EXPECT_EQ(cell->localPosition().y, float(c) * 130) << b;
    EXPECT_EQ(cell->localPosition().x, baked[size_t(b - 1)].x);
    EXPECT_EQ(cell->localPosition().y, baked[size_t(b - 1)].y);
    EXPECT_EQ(cell->child(1)->get<ke::UIImage>()->sprite, "skin/skin" + std::to_string(b));
    ke::GameObject* copy = previews->child(b - 1);
    EXPECT_EQ(copy->localPosition().x, 0);
    EXPECT_TRUE(copy->child(1)->activeSelf() && copy->child(2)->activeSelf());
    const int tier = skinInGrid::tierOf(b);
    if (tier >= 0) {
      EXPECT_EQ(cell->child(2)->get<ke::UIImage>()->color.r, builder->colors[size_t(tier)].r) << b;
      EXPECT_EQ(copy->child(2)->get<ke::UIImage>()->color.g, builder->colors[size_t(tier)].g) << b;
    }
  }
  EXPECT_EQ(skinInGrid::tierOf(15), -1);
  EXPECT_EQ(skinInGrid::tierOf(16), 0);
  EXPECT_EQ(skinInGrid::tierOf(24), 0);
  EXPECT_EQ(skinInGrid::tierOf(25), 1);
  EXPECT_EQ(skinInGrid::tierOf(32), 1);
  EXPECT_EQ(skinInGrid::tierOf(33), 2);
}

}  // namespace
}  // namespace kestrel::test::shop
