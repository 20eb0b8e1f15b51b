#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to services_components.cpp.
void registerServiceComponents(ke::ComponentRegistry& r);
}
