#include "menus/menus_components.hpp"

#include "menus/lvManager.hpp"
#include "menus/ScrollLevels.hpp"

namespace kestrel {

void registerMenuComponents(ke::ComponentRegistry& r) {
  r.add<lvManager>();
  r.add<ScrollLevels>();
}

}  // namespace kestrel
