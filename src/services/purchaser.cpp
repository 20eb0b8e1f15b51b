/*
 * Looks up the billing component on the object named "loader" at each call; without it awake() and
 * buy() do nothing. The result of a purchase goes to billingManager, not back here.
 */
#include "services/purchaser.hpp"

#include "engine/engine.hpp"
#include "services/billingManager.hpp"

namespace kestrel {

billingManager* purchaser::billing() const {
  ke::GameObject* loader = engine().world().find("loader");
  return loader ? loader->get<billingManager>() : nullptr;
}

void purchaser::awake() {
  if (billingManager* b = billing()) b->initialise();
}

void purchaser::buy() {
  if (!engine().platform().internetReachable) return;
  if (billingManager* b = billing()) b->purchase(billingManager::kProduct);
}

}  // namespace kestrel
