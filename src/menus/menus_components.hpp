#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to menus_components.cpp.
void registerMenuComponents(ke::ComponentRegistry& r);
}
