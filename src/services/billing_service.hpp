#pragma once
// The in-app billing package as the game sees it: a connection, product details, purchases through the store's
// own dialog, consumption, and an inventory of products bought and not yet consumed. Results arrive as events on
// the main thread (from update()); registering a handler is setting its slot, unregistering clears it.
#include <functional>
#include <optional>
#include <string>

namespace kestrel {

struct BillingResult {
  bool success = false;
  std::string message;
};

// One purchase, identified by its token for as long as the store keeps it.
struct PurchaseRecord {
  std::string productId;
  std::string token;
};

struct BillingHandlers {
  std::function<void(const BillingResult&, const PurchaseRecord&)> productPurchased;
  std::function<void(const BillingResult&, const PurchaseRecord&)> productConsumed;
  std::function<void(const BillingResult&)> setupFinished;
  std::function<void(const BillingResult&)> detailsRetrieved;
};

class BillingService {
 public:
  virtual ~BillingService() = default;
  BillingHandlers handlers;

  virtual void connect() = 0;
  virtual void retrieveDetails() = 0;
  virtual void purchase(const std::string& productId) = 0;
  virtual void consume(const std::string& productId) = 0;
  // The inventory: the purchase of this product bought and not yet consumed, if any.
  virtual std::optional<PurchaseRecord> purchased(const std::string& productId) const = 0;
  virtual void update(float realSeconds) = 0;
};

}  // namespace kestrel
