#include "level/catalogue_access.hpp"

#include "engine/engine.hpp"
#include "level/loadlevel.hpp"
#include "menus/lvManager.hpp"

namespace kestrel {

loadlevel* findCatalogue(ke::Engine& e) {
  ke::GameObject* l = e.world().find("loader");
  return l ? l->get<loadlevel>() : nullptr;
}

const std::vector<std::string>* objectiveTexts(ke::Engine& e, int n) {
  loadlevel* c = findCatalogue(e);
  return c ? c->objectivesOf(n) : nullptr;
}

int levelAbove(const ke::GameObject& o) {
  const lvManager* m = o.getInParent<lvManager>();
  return m ? levelNumberOf(m->lv) : 0;
}

}  // namespace kestrel
