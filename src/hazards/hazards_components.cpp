#include "hazards/hazards_components.hpp"

#include "hazards/destroyAfterTime.hpp"

namespace kestrel {

void registerHazardComponents(ke::ComponentRegistry& r) {
  r.add<destroyAfterTime>();
}

}  // namespace kestrel
