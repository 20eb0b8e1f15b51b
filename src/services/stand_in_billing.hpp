#pragma once
// Our billing stand-in: behaves as a store's billing service does. Connecting and the product details take a moment
// and need the internet; a purchase opens the store's dialog (the template "PurchaseDialog"), which the player
// confirms or cancels; a product already bought and not consumed cannot be bought again. The inventory lives in its
// own SQLite file beside the saved progress ("billing.sqlite"), so a purchase bought but not consumed is still
// there at the next start, as a store keeps it.
//
// Fault injection: failPurchase, failConsume, crashAfterPurchase (the purchase is recorded but its event never
// comes, as when the game dies in between), duplicateEvents (every event twice).
#include <deque>
#include <memory>

#include "engine/handle.hpp"
#include "engine/kv_store.hpp"
#include "services/billing_service.hpp"

namespace ke {
class Engine;
}

namespace kestrel {

struct BillingFaults {
  bool failPurchase = false;
  bool failConsume = false;
  bool crashAfterPurchase = false;
  bool duplicateEvents = false;
};

class StandInBilling : public BillingService {
 public:
  static constexpr std::string_view kFileName = "billing.sqlite";
  static constexpr float kAnswerSeconds = 0.3f;

  StandInBilling(ke::Engine& e, const BillingFaults& faults);
  ~StandInBilling() override;

  void connect() override;
  void retrieveDetails() override;
  void purchase(const std::string& productId) override;
  void consume(const std::string& productId) override;
  std::optional<PurchaseRecord> purchased(const std::string& productId) const override;
  void update(float realSeconds) override;

  // The store dialog's buttons.
  void confirmPurchase();
  void cancelPurchase();
  bool dialogOpen() const;
  // The inventory's own file, for tests that inject crashes into it.
  ke::KvStore& inventory() { return *inventory_; }

 private:
  struct Pending {
    float in;
    std::function<void()> deliver;
  };
  bool online() const;
  void later(std::function<void()> f);
  void deliverPurchase(const BillingResult& r, const PurchaseRecord& p);
  void closeDialog();

  ke::Engine& e_;
  const BillingFaults& faults_;
  std::unique_ptr<ke::KvStore> inventory_;
  bool connected_ = false;
  std::deque<Pending> pending_;
  std::string buying_;  // the product whose dialog is open
  ke::ObjRef dialog_;
};

}  // namespace kestrel
