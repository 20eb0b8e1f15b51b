#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to hazards_components.cpp.
void registerHazardComponents(ke::ComponentRegistry& r);
}
