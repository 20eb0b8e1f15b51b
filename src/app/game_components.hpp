#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// Every game component type, by name: each folder registers its own (src/<folder>/<folder>_components.cpp).
void registerGameComponents(ke::ComponentRegistry& r);
}
