/*
 * Adds the advert, billing, dialog and connectivity components to the registry the caller passes
 * in; a new type needs both its include and its add call here.
 */
#include "services/services_components.hpp"

#include "services/NativeDialog.hpp"
#include "services/adController.hpp"
#include "services/billingManager.hpp"
#include "services/checkInternet.hpp"
#include "services/houseAdvert.hpp"
#include "services/pubmanager.hpp"
#include "services/purchaser.hpp"

namespace kestrel {

void registerServiceComponents(ke::ComponentRegistry& r) {
  r.add<NativeDialog>();
  r.add<pubmanager>();
  r.add<adController>();
  r.add<billingManager>();
  r.add<checkInternet>();
  r.add<houseAdvert>();
  r.add<purchaser>();
}

}  // namespace kestrel
