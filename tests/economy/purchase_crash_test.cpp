// A purchase cut short at every step of its store writes (the store's crash injection drops the file's connection
// there, as a killed process would): the next run finds the money taken and the thing bought together, or neither.
#include <functional>

#include "engine/kv_store.hpp"
#include "shop_fixture.hpp"

namespace kestrel::test::shop {
namespace {

struct Found {
  int money = 0, skins = 0, admob = 0, upgrade4 = 0;
};

Found reopen(const std::filesystem::path& dir) {
  auto s = ke::KvStore::open(dir / std::string(ke::KvStore::kFileName), {});
  Found f;
  f.money = s->getInt("money");
  for (int n = 0; n <= 35; ++n) f.skins += s->getInt("skin" + std::to_string(n)) == 1 ? 1 : 0;
  f.admob = s->getInt("Admob");
  f.upgrade4 = s->getInt("upgrade4");
  return f;
}

// Runs the purchase once per step, dying before that step; returns what each next run found.
std::vector<Found> crashAtEveryStep(const std::function<void(ShopHarness&)>& buy, int startMoney) {
  std::vector<Found> found;
  for (int step = 0; step < 50; ++step) {
    ShopHarness h;
    h.open({{"money", startMoney}});
    int seen = 0;
    bool died = false;
    h.g.engine().store().setCrashHook([&](std::string_view) {
      if (seen++ != step) return false;
      died = true;
      return true;
    });
    buy(h);
    h.g.shutdown();
    found.push_back(reopen(h.g.dataDir()));
    if (!died) break;  // the purchase ran to its end: every step has had its crash
  }
  return found;
}

TEST(PurchaseCrash, SkinDrawLeavesMoneyAndSkinTogether) {
  const auto found = crashAtEveryStep([](ShopHarness& h) { h.press(ShopHarness::kLottery); }, 10);
  ASSERT_GE(found.size(), 4u) << "begin, two writes, commit";
  int before = 0, after = 0;
  for (size_t k = 0; k < found.size(); ++k) {
    const Found& f = found[k];
    const bool neither = f.money == 10 && f.skins == 1;
    const bool both = f.money == 7 && f.skins == 2;
    EXPECT_TRUE(neither || both) << "crash at step " << k << ": money " << f.money << ", skins " << f.skins;
    before += neither;
    after += both;
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
  EXPECT_EQ(found.back().money, 7) << "the run without a crash";
}

TEST(PurchaseCrash, AdRemovalLeavesMoneyAdmobAndLevelTogether) {
  const auto found = crashAtEveryStep([](ShopHarness& h) { h.press(ShopHarness::upPath(4)); }, 20);
  ASSERT_GE(found.size(), 5u);
  for (size_t k = 0; k < found.size(); ++k) {
    const Found& f = found[k];
    const bool neither = f.money == 20 && f.admob == 0 && f.upgrade4 == 0;
    const bool both = f.money == 5 && f.admob == 1 && f.upgrade4 == 1;
    EXPECT_TRUE(neither || both) << "crash at step " << k << ": money " << f.money << ", Admob " << f.admob
                                 << ", upgrade4 " << f.upgrade4;
  }
  EXPECT_EQ(found.back().upgrade4, 1);
}

}  // namespace
}  // namespace kestrel::test::shop
