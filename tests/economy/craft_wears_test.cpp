// What the shop sells reaches the craft: bought through the shop's own buttons, found on the next craft a level
// spawns.
#include <set>

#include "level/lvMaster.hpp"
#include "player/PlayerScript.hpp"
#include "shop_fixture.hpp"

namespace kestrel::test::shop {
namespace {

// The skin a spawned craft wears: the one skin child left active.
int wornSkin(ke::GameObject* craft) {
  ke::GameObject* skins = craft->child(0);
  for (ke::GameObject* s : skins->children())
    if (s->activeSelf() && !s->pendingDestroy()) return std::stoi(s->name.substr(4));
  return -1;
}

TEST_F(ShopRun, TheNextCraftWearsTheSkinAndUpgradesBought) {
  open({{"money", 200}, {"level1", 1}, {"level3", 1}});
  press(kLottery);
  const int won = pm()->lastWon();
  ASSERT_GE(won, 1);
  for (int u = 0; u <= 3; ++u)
    for (int k = 0; k < 6; ++k) press(upPath(u));  // up to the maximum; presses past it do nothing
  press("Shop/Screen/Back");

  std::set<int> worn;
  // A level draws from the seed anew at every load, so the skins vary over the lives of one visit.
  ASSERT_TRUE(g.load("3")) << g.logText();
  auto* m = g.engine().world().find("master")->get<lvMaster>();
  ke::GameObject* last = nullptr;
  for (int life = 0; life < 10 && !worn.count(won); ++life) {
    if (last) {
      last->get<PlayerScript>()->triggerDeath();
      g.seconds(1.8f);
      g.tap();
    }
    ASSERT_TRUE(g.framesUntil([&] { return m->currentplayer.get() != nullptr && m->currentplayer.get() != last; }, 600));
    ke::GameObject* craft = m->currentplayer.get();
    last = craft;
    auto* ps = craft->get<PlayerScript>();
    ps->startPlayer();
    g.frames(1);
    EXPECT_EQ(ps->bulletnum, 2) << "twin shot";
    EXPECT_FLOAT_EQ(ps->shootcool, 0.20f);
    EXPECT_FLOAT_EQ(ps->bulletSpeed, 1400);
    EXPECT_EQ(ps->shield, 4);
    const int skin = wornSkin(craft);
    EXPECT_TRUE(skin == 0 || skin == won) << "wears skin " << skin;
    worn.insert(skin);
  }
  EXPECT_TRUE(worn.count(won)) << "every life wears an owned skin at random; the one bought turns up";
}

}  // namespace
}  // namespace kestrel::test::shop
