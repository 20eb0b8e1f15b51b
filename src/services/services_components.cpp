#include "services/services_components.hpp"

#include "services/NativeDialog.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

void registerServiceComponents(ke::ComponentRegistry& r) {
  r.add<NativeDialog>();
  r.add<pubmanager>();
}

}  // namespace kestrel
