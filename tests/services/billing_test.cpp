// The in-app product "ads" on the billing stand-in: the store dialog, purchase and consumption with their faults,
// the inventory kept across a restart, and 50 money credited exactly once whatever happens.
#include <functional>

#include "engine/ui/ui_button.hpp"
#include "online_fixture.hpp"
#include "services/stand_in_billing.hpp"

namespace kestrel::test::online {
namespace {

constexpr const char* kBuy = "Shop/Screen/Buy50";

struct Billing : OnlineHarness {
  void openShop() {
    press("Canvas/ShopButton");
    g.frames(1);
  }
  // The player's way: the shop's buy button, then the store dialog's own button.
  void buy(const char* answer = "Buy") {
    press(kBuy);
    g.frames(1);
    ASSERT_NE(at("PurchaseDialog"), nullptr) << "the store's dialog is shown";
    press(std::string("PurchaseDialog/Panel/") + answer);
    g.seconds(1.5f);
  }
  int money() { return prefs().getInt(keys::money); }
  bool inInventory() { return billing()->service()->purchased("ads").has_value(); }
  // A run that connects, checks the store and settles.
  void run(std::initializer_list<std::pair<std::string, int>> store = {}) {
    start(store);
    openShop();
    g.seconds(2);
  }
};

struct BillingRun : ::testing::Test, Billing {};

TEST_F(BillingRun, APurchaseCreditsFiftyOnceAndIsConsumed) {
  run();
  EXPECT_EQ(prefs().getInt(keys::firstUse2), 1) << "the first store check has run";
  EXPECT_TRUE(billing()->handlersRegistered());
  buy();
  EXPECT_EQ(money(), 50);
  EXPECT_FALSE(inInventory());
  buy();
  EXPECT_EQ(money(), 100) << "a consumable can be bought again";
  run();  // a restart credits nothing more
  EXPECT_EQ(money(), 100);
}

TEST_F(BillingRun, CancelledOrFailedPurchasesCreditNothing) {
  run();
  buy("Cancel");
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(at("PurchaseDialog"), nullptr);
  billing()->failPurchase = true;
  buy();
  EXPECT_EQ(money(), 0);
  EXPECT_FALSE(inInventory());
}

TEST_F(BillingRun, OfflineTheBuyButtonIsClosedAndBuysNothing) {
  start({}, false);
  openShop();
  g.frames(2);
  EXPECT_FALSE(at(kBuy)->get<ke::UIButton>()->interactable);
  at(kBuy)->get<ke::UIButton>()->interactable = true;  // even a press that gets through
  press(kBuy);
  g.frames(2);
  EXPECT_EQ(at("PurchaseDialog"), nullptr);
  e().platform().internetReachable = true;
  g.seconds(1.1f);  // the guard polls every second
  EXPECT_TRUE(at(kBuy)->get<ke::UIButton>()->interactable);
}

// A failed consumption leaves the purchase in the inventory; the next start's check consumes it. The player was
// credited when the purchase went through, once.
TEST_F(BillingRun, AFailedConsumptionIsConsumedAtTheNextStartWithoutASecondCredit) {
  run();
  billing()->failConsume = true;
  buy();
  EXPECT_EQ(money(), 50);
  EXPECT_TRUE(inInventory());
  run();
  EXPECT_FALSE(inInventory());
  EXPECT_EQ(money(), 50);
}

TEST_F(BillingRun, ACrashBetweenPurchaseAndConsumptionIsCreditedAtTheNextStart) {
  run();
  billing()->crashAfterPurchase = true;
  buy();
  EXPECT_EQ(money(), 0) << "the game never heard of the purchase";
  EXPECT_TRUE(inInventory());
  run();
  EXPECT_EQ(money(), 50);
  EXPECT_FALSE(inInventory());
}

TEST_F(BillingRun, DuplicateEventsCreditOnce) {
  run();
  billing()->duplicateEvents = true;
  buy();
  g.seconds(1);
  EXPECT_EQ(money(), 50);
}

// Mended: the first store check of an installation (firstUse2 0) credited an unconsumed "ads" and left it, and
// the next check consumed it and credited it again.
TEST_F(BillingRun, TheFirstStoreCheckAndTheNextOneCreditOneUnconsumedPurchaseOnce) {
  run();
  billing()->crashAfterPurchase = true;
  buy();
  ASSERT_TRUE(inInventory());
  prefs().setInt(keys::firstUse2, 0);  // as on a new installation that finds the store's purchase
  start();
  openShop();
  // The set-up's check (firstUse2 0) credits at once and leaves the purchase; the product details' check that
  // follows (firstUse2 now 1) consumes it.
  ASSERT_GE(secondsUntil([&] { return money() == 50; }, 2), 0);
  EXPECT_EQ(prefs().getInt(keys::firstUse2), 1);
  g.seconds(2);
  EXPECT_FALSE(inInventory()) << "the next check consumed it";
  EXPECT_EQ(money(), 50) << "without crediting it again";
  run();
  EXPECT_EQ(money(), 50);
}

// The whole purchase with the process dying before each of its steps on either file (the saved progress and the
// store's inventory): after as many restarts as it takes, 50 is credited exactly once.
TEST(BillingCrash, ACrashAtEveryStepStillCreditsFiftyExactlyOnce) {
  int completed = -1, boughtThenDied = 0;
  for (int step = 0; step < 60 && completed < 0; ++step) {
    SCOPED_TRACE(step);
    Billing b;
    b.run();
    int seen = 0;
    bool dead = false;
    auto hook = [&](std::string_view) {
      if (dead) return true;  // once dead, nothing more reaches either file
      if (seen++ != step) return false;
      dead = true;
      return true;
    };
    b.e().store().setCrashHook(hook);
    b.billing()->standIn()->inventory().setCrashHook(hook);
    b.buy();
    if (!dead) completed = step;
    b.run();  // the next run finds what the files hold, checks the store and settles
    b.run();
    // The store's own count of purchases: a crash before the purchase reached it means nothing was bought.
    const int bought = b.billing()->standIn()->inventory().getInt("nextToken");
    ASSERT_LE(bought, 1);
    EXPECT_EQ(b.money(), 50 * bought) << "credited exactly once for what was bought";
    EXPECT_FALSE(b.inInventory());
    boughtThenDied += bought == 1 && dead;
  }
  EXPECT_GE(completed, 4) << "every step of the purchase had its crash";
  EXPECT_GE(boughtThenDied, 3) << "crashes after the purchase, before and after the credit and the consumption";
}

}  // namespace
}  // namespace kestrel::test::online
