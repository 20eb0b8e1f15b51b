#pragma once
// The buy button of the in-app product "ads": initialises the billing component when created; buy() purchases it
// when the phone is reachable.
#include "engine/schema.hpp"

namespace kestrel {

class billingManager;

class purchaser : public ke::Component {
  KE_COMPONENT(purchaser, ke::Component)
 public:
  static void schema(ke::Schema& s) { s.method("buy", &purchaser::buy); }
  void awake() override;
  void buy();

 private:
  billingManager* billing() const;
};

}  // namespace kestrel
