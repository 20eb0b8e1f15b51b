/*
 * One add call per type puts this folder's component classes into the given registry; the order of
 * the calls follows the order of the includes.
 */
#include "economy/economy_components.hpp"

#include "economy/checkMoneyGriseAndpay.hpp"
#include "economy/getMoney.hpp"
#include "economy/payManager.hpp"
#include "economy/shopScreen.hpp"
#include "economy/skinInGrid.hpp"
#include "economy/upgradeShopScript.hpp"

namespace kestrel {

void registerEconomyComponents(ke::ComponentRegistry& r) {
  r.add<checkMoneyGriseAndpay>();
  r.add<getMoney>();
  r.add<payManager>();
  r.add<shopScreen>();
  r.add<skinInGrid>();
  r.add<upgradeShopScript>();
}

}  // namespace kestrel
