#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// This folder's component types, by name. A new type here is added to camera_components.cpp.
void registerCameraComponents(ke::ComponentRegistry& r);
}
