/*
 * Turns the billing service's answers into money credits. initialise() fills the handler slots and
 * connects; the setup answer then registers for the details answer, and both can lead to
 * storeCheck(), which looks for a purchase left in the inventory. Purchase events, consumption
 * events and the store check all end in credit(), whose record per token lets them overlap without
 * paying twice. awake() must run first, since it creates the service the other calls use.
 */
#include "services/billingManager.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void billingManager::schema(ke::Schema& s) {
  KE_FIELDS(s, failPurchase, failConsume, crashAfterPurchase, duplicateEvents)
      .method("initialise", &billingManager::initialise)
      .method("purchase", &billingManager::purchase)
      .method("consume", &billingManager::consume)
      .method("handlersRegistered", &billingManager::handlersRegistered);
}

void billingManager::awake() {
  auto s = std::make_unique<StandInBilling>(engine(), faults_);
  standIn_ = s.get();
  service_ = std::move(s);
}

void billingManager::update() {
  faults_ = {failPurchase, failConsume, crashAfterPurchase, duplicateEvents};
  service_->update(engine().time().unscaledDeltaTime());
}

void billingManager::initialise() {
  // Each purchaser calls this when it awakes; only the first call may fill the slots and connect.
  if (registered_) return;
  registered_ = true;
  BillingHandlers& h = service_->handlers;
  h.productPurchased = [this](const BillingResult& r, const PurchaseRecord& p) { purchased(r, p); };
  h.productConsumed = [this](const BillingResult& r, const PurchaseRecord& p) { consumed(r, p); };
  h.setupFinished = [this](const BillingResult& r) { setupFinished(r); };
  service_->connect();
  service_->retrieveDetails();
}

void billingManager::purchase(const std::string& productId) { service_->purchase(productId); }
void billingManager::consume(const std::string& productId) { service_->consume(productId); }

void billingManager::setupFinished(const BillingResult& r) {
  service_->handlers.setupFinished = nullptr;
  if (!r.success) return;
  service_->handlers.detailsRetrieved = [this](const BillingResult& d) { detailsRetrieved(d); };
  service_->retrieveDetails();
  if (PrefsStore(engine()).getInt(keys::firstUse2) == 0) storeCheck();
}

void billingManager::detailsRetrieved(const BillingResult& r) {
  // One details answer is enough: with the slot empty, a second one cannot repeat the store check.
  service_->handlers.detailsRetrieved = nullptr;
  if (r.success) storeCheck();
}

void billingManager::purchased(const BillingResult& r, const PurchaseRecord& p) {
  // A failure credits nothing here, not even "item already owned"; storeCheck() credits such a
  // purchase.
  if (!r.success || p.productId != kProduct) return;
  credit(p);
  consume(kProduct);
}

void billingManager::consumed(const BillingResult& r, const PurchaseRecord& p) {
  if (r.success && p.productId == kProduct) credit(p);  // already credited at purchase: nothing more
}

void billingManager::storeCheck() {
  PrefsStore prefs(engine());
  if (const auto p = service_->purchased(kProduct)) {
    credit(*p);
    // The first check of an installation leaves the purchase in the inventory; a later one consumes it.
    if (prefs.getInt(keys::firstUse2) != 0) consume(kProduct);
  }
  // Written after the test above, so the first check still reads 0, and written even when nothing
  // is owned.
  prefs.setInt(keys::firstUse2, 1);
}

void billingManager::credit(const PurchaseRecord& p) {
  if (p.token.empty()) return;  // a purchase we cannot tell apart is never paid blind
  PrefsStore prefs(engine());
  const std::string key = creditedKey(p.token);
  // With token "kestrel.ads.1" the purchase event sets "iap.credited.kestrel.ads.1" to 1; the
  // consumption event finds it and adds nothing.
  if (prefs.getInt(key) == 1) return;
  prefs.setAll({{keys::money, prefs.added(keys::money, kCredit)}, {key, 1}});
  engine().log().info("billing: purchase " + p.token + " credited " + std::to_string(kCredit));
}

}  // namespace kestrel
