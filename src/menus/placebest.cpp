/*
 * Runs two one-shot layout jobs from update, the copying before the sorting when both flags are
 * set.
 */
#include "menus/placebest.hpp"

#include <cstdlib>

#include "engine/engine.hpp"

namespace kestrel {

void placebest::update() {
  if (start_) {
    start_ = false;
    if (ke::GameObject* o = obj.get())
      for (const ke::ObjRef& p : pars)
        if (ke::GameObject* parent = p.get())
          if (ke::GameObject* copy = engine().instantiate(*o, o->position(), o->rotation(), parent)) {
            copy->setSiblingIndex(0);
            // The copy was created at a world position, so its local one is set again under the
            // new parent.
            copy->setLocalPosition(o->localPosition());
          }
  }
  if (sort) {
    sort = false;
    ke::GameObject& self = gameObject();
    for (int i = 0; i < self.childCount(); ++i) {
      const std::string& name = self.child(i)->name;
      if (name.size() <= 5) continue;
      const int m = std::atoi(name.c_str() + 5);
      // atoi gives 0 when no number follows the prefix, and such children are left unmoved.
      if (m >= 1) self.child(i)->setSiblingIndex(m - 1);
    }
  }
}

}  // namespace kestrel
