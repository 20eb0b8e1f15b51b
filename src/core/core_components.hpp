#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to core_components.cpp.
void registerCoreComponents(ke::ComponentRegistry& r);
}
