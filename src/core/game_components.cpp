#include "core/game_components.hpp"

namespace kestrel {

void registerGameComponents(ke::ComponentRegistry& r) {
  (void)r;
}

}  // namespace kestrel
