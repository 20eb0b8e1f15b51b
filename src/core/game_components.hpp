#pragma once
#include "engine/registry.hpp"

namespace kestrel {
// Every game component type, by name: the one list scene data is read against.
void registerGameComponents(ke::ComponentRegistry& r);
}
