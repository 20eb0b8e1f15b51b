/*
 * Runs the skin lottery and keeps the shop's views in step with the saved skin flags. A draw picks
 * from the list of skins not yet owned, saves the win at once, shows the skin, and a second later
 * reveals its grid cell and refreshes everything. The list is built on first need and rebuilt by
 * each refresh, while a draw removes its own win directly.
 */
#include "economy/payManager.hpp"

#include <algorithm>

#include "core/prefs_store.hpp"
#include "economy/checkMoneyGriseAndpay.hpp"
#include "economy/upgradeShopScript.hpp"
#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void payManager::schema(ke::Schema& s) {
  KE_FIELDS(s, anim, skins, skinsOnGrid, available, skinbut, ups)
      .method("refresh", &payManager::refresh)
      .method("Command", &payManager::Command)
      .method("closeSub", &payManager::closeSub)
      .method("lastWon", &payManager::lastWon)
      .method("draws", &payManager::draws);
}

int lotteryBand(int left, float r) {
  if (left <= 8) return left;
  // With 20 skins left, r = 0.3 gives 6, 0.6 gives 10 and 0.9 gives 20. The list runs in skin
  // order, so low numbers come up more often until eight remain.
  if (r < 0.5f) return left / 3;
  if (r < 0.8f) return left / 2;
  return left;
}

void payManager::listAvailable() {
  PrefsStore prefs(engine());
  available.clear();
  for (int n = 0; n < int(skins.size()); ++n)
    if (!prefs.isSet(keys::skin(n))) available.push_back({n, skins[size_t(n)]});
  // Tells an empty list that means every skin is owned from one not built yet.
  listed_ = true;
}

bool payManager::allSkinsOwned() {
  if (!listed_) listAvailable();
  return available.empty();
}

void payManager::refresh() {
  PrefsStore prefs(engine());
  // Skin 0 is granted here, before the list is built, so it is not offered in the lottery
  // afterwards.
  if (!prefs.isSet(keys::skin(0))) prefs.setInt(keys::skin(0), 1);
  for (int n = 0; n < int(skins.size()); ++n) {
    if (!prefs.isSet(keys::skin(n))) continue;
    if (ke::GameObject* cell = size_t(n) < skinsOnGrid.size() ? skinsOnGrid[size_t(n)].get() : nullptr)
      for (int k : {1, 2})
        if (ke::GameObject* mark = cell->child(k)) mark->setActive(true);
  }
  // Must come before the buttons refresh: the lottery button asks allSkinsOwned, which reads this
  // list.
  listAvailable();
  if (checkMoneyGriseAndpay* b = skinbut.get()) b->refresh();
  for (const auto& u : ups)
    if (upgradeShopScript* b = u.get()) b->refresh();
}

void payManager::Command(int id) {
  if (id != 0) return;
  if (ke::Animator* a = anim.get()) a->setTrigger("0");
  if (!listed_) listAvailable();
  // A skin won since the last refresh (a draw during the one-second reveal) is not for sale again.
  PrefsStore prefs(engine());
  std::erase_if(available, [&](const availableSkin& s) { return prefs.isSet(keys::skin(s.num)); });
  if (available.empty()) return;

  int left = int(available.size());
  if (left > 8) left = lotteryBand(left, engine().random().value());
  const int i = engine().random().range(0, left);
  const int n = available[size_t(i)].num;
  prefs.setInt(keys::skin(n), 1);
  // Removed now rather than at the delayed refresh, because Pay refreshes its button right after
  // the draw and must see a sold-out shop at once.
  available.erase(available.begin() + i);
  lastWon_ = n;
  // Reached just when a skin was won; Pay compares this count to decide whether to charge.
  ++draws_;
  startSequence(activateskingrid(n));
  for (const ke::ObjRef& p : skins)
    if (ke::GameObject* o = p.get()) o->setActive(false);
  if (ke::GameObject* o = size_t(n) < skins.size() ? skins[size_t(n)].get() : nullptr) o->setActive(true);
}

ke::Sequence payManager::activateskingrid(int n) {
  co_await ke::seconds(1.0f);
  if (ke::GameObject* cell = size_t(n) < skinsOnGrid.size() ? skinsOnGrid[size_t(n)].get() : nullptr)
    cell->setActive(true);
  // Adds the owned marks to the new cell and updates the lottery and upgrade buttons.
  refresh();
}

void payManager::closeSub() {
  if (ke::GameObject* sub = gameObject().child(0)) sub->setActive(false);
}

}  // namespace kestrel
