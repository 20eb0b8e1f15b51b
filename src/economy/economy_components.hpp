#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to economy_components.cpp.
void registerEconomyComponents(ke::ComponentRegistry& r);
}
