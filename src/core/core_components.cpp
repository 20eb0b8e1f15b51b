/*
 * Adds the core component types that can be created; LevelButton and LevelController have pure
 * virtual methods, so only classes derived from them can be.
 */
#include "core/core_components.hpp"

#include "core/Deadly.hpp"
#include "core/DontDestroy.hpp"

namespace kestrel {

void registerCoreComponents(ke::ComponentRegistry& r) {
  r.add<Deadly>();
  r.add<DontDestroy>();
}

}  // namespace kestrel
