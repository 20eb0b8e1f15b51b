#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to level_components.cpp.
void registerLevelComponents(ke::ComponentRegistry& r);
}
