#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to player_components.cpp.
void registerPlayerComponents(ke::ComponentRegistry& r);
}
