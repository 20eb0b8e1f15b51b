/*
 * Plays the part of a store: requests queue an answer with later(), and update() delivers it
 * through the handlers once its delay has passed. Ownership is kept in a key-value file as one
 * token per product, so a purchase outlasts the run until consume() deletes it. Buying goes
 * through a dialog whose buttons confirm or cancel it. connect() must have been answered with
 * success first, since purchases and consumption fail until then.
 */
#include "services/stand_in_billing.hpp"

#include "engine/engine.hpp"
#include "services/houseAdvert.hpp"

namespace kestrel {

namespace {
std::string ownedKey(const std::string& productId) { return "owned." + productId; }
}  // namespace

StandInBilling::StandInBilling(ke::Engine& e, const BillingFaults& faults) : e_(e), faults_(faults) {
  inventory_ = ke::KvStore::open(e.config().dataDir / std::string(kFileName),
                                 [&e](const std::string& m) { e.log().warn("billing: " + m); });
}

// The dialog survives scene loads and its buttons call into this object, so it must not outlive
// it.
StandInBilling::~StandInBilling() { closeDialog(); }

bool StandInBilling::online() const { return e_.platform().internetReachable; }

void StandInBilling::later(std::function<void()> f) { pending_.push_back({kAnswerSeconds, std::move(f)}); }

void StandInBilling::connect() {
  later([this] {
    // Reachability is read when the answer is due, not when connect() was called.
    connected_ = online();
    BillingResult r{connected_, connected_ ? "" : "service unavailable"};
    if (auto h = handlers.setupFinished) h(r);
  });
}

void StandInBilling::retrieveDetails() {
  later([this] {
    BillingResult r{connected_ && online(), ""};
    if (auto h = handlers.detailsRetrieved) h(r);
  });
}

std::optional<PurchaseRecord> StandInBilling::purchased(const std::string& productId) const {
  const std::string token = inventory_->getString(ownedKey(productId));
  if (token.empty()) return std::nullopt;
  return PurchaseRecord{productId, token};
}

void StandInBilling::deliverPurchase(const BillingResult& r, const PurchaseRecord& p) {
  const int times = faults_.duplicateEvents ? 2 : 1;
  // Each repeat is a queued answer of its own, holding copies of r and p because the caller's are
  // gone by then.
  for (int i = 0; i < times; ++i)
    later([this, r, p] {
      if (auto h = handlers.productPurchased) h(r, p);
    });
}

void StandInBilling::purchase(const std::string& productId) {
  if (!connected_ || !online()) {
    deliverPurchase({false, "service unavailable"}, {productId, ""});
    return;
  }
  if (auto owned = purchased(productId)) {
    deliverPurchase({false, "item already owned"}, *owned);
    return;
  }
  if (dialogOpen()) return;  // one dialog at a time
  buying_ = productId;
  try {
    ke::GameObject* d = e_.instantiate(e_.templateNamed("PurchaseDialog"));
    d->dontDestroyOnLoad = true;
    auto* h = d->get<houseAdvert>();
    if (!h) h = d->addComponent<houseAdvert>();
    h->onConfirm = [this] { confirmPurchase(); };
    h->onClose = [this] { cancelPurchase(); };
    dialog_ = d;
  } catch (const ke::LoadError& err) {
    e_.log().warn(std::string("billing: no purchase dialog: ") + err.what());
    buying_.clear();
    deliverPurchase({false, "no dialog"}, {productId, ""});
  }
}

bool StandInBilling::dialogOpen() const {
  const ke::GameObject* d = dialog_.get();
  return d && !d->pendingDestroy();
}

void StandInBilling::closeDialog() {
  if (ke::GameObject* d = dialog_.get()) e_.destroy(d);
  // With the handle reset, dialogOpen() is false at once, so a second tap on the buttons is
  // ignored.
  dialog_.reset();
}

void StandInBilling::cancelPurchase() {
  if (!dialogOpen()) return;
  closeDialog();
  const std::string id = std::exchange(buying_, {});
  deliverPurchase({false, "cancelled by the player"}, {id, ""});
}

void StandInBilling::confirmPurchase() {
  if (!dialogOpen()) return;
  closeDialog();
  const std::string id = std::exchange(buying_, {});
  if (faults_.failPurchase) {
    deliverPurchase({false, "payment declined"}, {id, ""});
    return;
  }
  // With "nextToken" at 0, buying "ads" gives n = 1 and token "kestrel.ads.1"; the next purchase
  // gets "kestrel.ads.2", so the game can tell them apart.
  const int n = inventory_->getInt("nextToken") + 1;
  const PurchaseRecord p{id, "kestrel." + id + "." + std::to_string(n)};
  // Ownership and counter change together: a counter left behind would hand out the same token
  // again, and the game would take that purchase as already credited.
  inventory_->transaction([&] {
    inventory_->setString(ownedKey(id), p.token);
    inventory_->setInt("nextToken", n);
  });
  if (faults_.crashAfterPurchase) return;  // bought, but the game never hears of it
  deliverPurchase({true, ""}, p);
}

void StandInBilling::consume(const std::string& productId) {
  later([this, productId] {
    // Looked up when the answer is due: of two queued consumes, the one after a success reports
    // "item not owned".
    const auto owned = purchased(productId);
    // Copied before the key is deleted, so the event still carries the token that credit() needs.
    PurchaseRecord p = owned ? *owned : PurchaseRecord{productId, ""};
    BillingResult r{true, ""};
    if (!online() || !connected_) r = {false, "service unavailable"};
    else if (!owned) r = {false, "item not owned"};
    else if (faults_.failConsume) r = {false, "consumption failed"};
    if (r.success) inventory_->deleteKey(ownedKey(productId));
    const int times = faults_.duplicateEvents ? 2 : 1;
    for (int i = 0; i < times; ++i)
      if (auto h = handlers.productConsumed) h(r, p);
  });
}

void StandInBilling::update(float dt) {
  // Answers that come due now; those they ask for wait their own turn.
  std::deque<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    it->in -= dt;
    if (it->in <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Run after the walk above, because handlers queue new answers in pending_. Queue order is kept,
  // so connect() is answered before details requested right after it.
  for (Pending& p : due) p.deliver();
}

}  // namespace kestrel
