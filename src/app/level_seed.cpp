#include "app/level_seed.hpp"

#include "core/level_catalogue.hpp"
#include "engine/engine.hpp"

namespace kestrel {

// Before the scene's objects are committed, so their first draws come from the fresh sequence. Menus keep
// drawing on from where they were (the shop's lottery must not start over at every visit).
void LevelSeed::sceneLoaded(const nlohmann::json&) {
  const LevelCatalogue* cat = engine_.module<LevelCatalogue>();
  if (cat && cat->levelOfScene(engine_.activeScene())) engine_.random().reseed(engine_.config().seed);
}

}  // namespace kestrel
