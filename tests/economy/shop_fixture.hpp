#pragma once
// The shop as the player finds it: the title scene (a copy of the game's assets), the shop opened by its button.
#include <gtest/gtest.h>

#include <string>

#include "core/prefs_store.hpp"
#include "economy/checkMoneyGriseAndpay.hpp"
#include "economy/payManager.hpp"
#include "economy/shopScreen.hpp"
#include "economy/upgradeShopScript.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "support/game_fixture.hpp"

namespace kestrel::test::shop {

struct ShopHarness {
  GameFixture g;

  // Store values are written before the title loads; the shop opens through the title's own button.
  void open(std::initializer_list<std::pair<std::string, int>> store = {}) {
    ke::Engine& e = g.boot();
    e.setRendering(false);
    e.store().setInt("ff", 1);  // no first-run notice over the shop
    for (auto& [k, v] : store) e.store().setInt(k, v);
    ASSERT_TRUE(g.load("TitleScreen")) << g.logText();
    g.frames(1);
    press("Canvas/ShopButton");
    g.frames(1);
    ASSERT_TRUE(screen()->isOpen());
  }
  ke::GameObject* at(const std::string& path) {
    ke::GameObject* o = g.engine().world().findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // A tap on the shop's own button: what a finger on it would call.
  void press(const std::string& path) {
    ke::GameObject* o = at(path);
    ASSERT_NE(o, nullptr);
    o->get<ke::UIButton>()->press();
  }
  bool pressable(const std::string& path) { return at(path)->get<ke::UIButton>()->interactable; }
  shopScreen* screen() { return at("Shop")->get<shopScreen>(); }
  payManager* pm() { return at("Shop/Screen")->get<payManager>(); }
  checkMoneyGriseAndpay* lottery() { return at(kLottery)->get<checkMoneyGriseAndpay>(); }
  static std::string upPath(int u) { return "Shop/Screen/Upgrades/Up" + std::to_string(u); }
  upgradeShopScript* up(int u) { return at(upPath(u))->get<upgradeShopScript>(); }
  PrefsStore prefs() { return PrefsStore(g.engine()); }
  int money() { return prefs().getInt(keys::money); }
  int ownedSkins() {
    int n = 0;
    for (int s = 0; s <= 35; ++s) n += prefs().isSet(keys::skin(s)) ? 1 : 0;
    return n;
  }

  static constexpr const char* kLottery = "Shop/Screen/Lottery";
};

struct ShopRun : ::testing::Test, ShopHarness {};

}  // namespace kestrel::test::shop
