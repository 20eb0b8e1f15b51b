#pragma once
// The billing component: the in-app purchase of "ads" (50 money) on the billing service (our stand-in,
// StandInBilling, behind BillingService). It lives on the loader, so it is initialised once per run.
//
// Every purchase is credited exactly once, whatever crashes or repeated events happen: a purchase is known by its
// token, and the 50 money and the record "iap.credited." + token are written in one store transaction. The credit
// is made as soon as the game knows a purchase is good (its purchase event, the store check, its consumption),
// before it is consumed, so a crash between consumption and credit cannot lose it.
#include <memory>
#include <string>

#include "engine/schema.hpp"
#include "services/billing_service.hpp"
#include "services/stand_in_billing.hpp"

namespace kestrel {

class billingManager : public ke::Component {
  KE_COMPONENT(billingManager, ke::Component)
 public:
  static constexpr const char* kProduct = "ads";
  static constexpr int kCredit = 50;

  // Fault injection for tests and the driver.
  bool failPurchase = false;
  bool failConsume = false;
  bool crashAfterPurchase = false;
  bool duplicateEvents = false;

  static void schema(ke::Schema& s);

  void awake() override;
  void update() override;

  void initialise();
  void purchase(const std::string& productId);
  void consume(const std::string& productId);
  bool handlersRegistered() const { return registered_; }
  BillingService* service() const { return service_.get(); }
  StandInBilling* standIn() const { return standIn_; }
  // The key that records a purchase's credit.
  static std::string creditedKey(const std::string& token) { return "iap.credited." + token; }

 private:
  void setupFinished(const BillingResult& r);
  void detailsRetrieved(const BillingResult& r);
  void purchased(const BillingResult& r, const PurchaseRecord& p);
  void consumed(const BillingResult& r, const PurchaseRecord& p);
  void storeCheck();
  void credit(const PurchaseRecord& p);

  BillingFaults faults_;
  std::unique_ptr<BillingService> service_;
  StandInBilling* standIn_ = nullptr;
  bool registered_ = false;
};

}  // namespace kestrel
