#include "engine/registry.hpp"

// Every engine-level component type, by name. Game components have their own list (src/core/game_components.cpp).
namespace ke {

void registerEngineComponents(ComponentRegistry& r) {
  (void)r;
}

}  // namespace ke
