/*
 * Reaches level data through scene objects, turning a missing link into null or 0, which callers
 * have to test for.
 */
#include "level/catalogue_access.hpp"

#include "core/LevelButton.hpp"
#include "engine/engine.hpp"
#include "level/loadlevel.hpp"

namespace kestrel {

loadlevel* findCatalogue(ke::Engine& e) {
  // Looked up anew on each call, so no pointer is kept across scenes.
  ke::GameObject* l = e.world().find("loader");
  return l ? l->get<loadlevel>() : nullptr;
}

const std::vector<std::string>* objectiveTexts(ke::Engine& e, int n) {
  loadlevel* c = findCatalogue(e);
  return c ? c->objectivesOf(n) : nullptr;
}

int levelAbove(const ke::GameObject& o) {
  const LevelButton* b = o.getInParent<LevelButton>();
  return b ? levelNumberOf(b->levelText()) : 0;
}

}  // namespace kestrel
