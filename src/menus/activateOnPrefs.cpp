/*
 * Reads one saved flag on enabling and switches two lists of objects from it, skipping empty
 * references.
 */
#include "menus/activateOnPrefs.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void activateOnPrefs::onEnable() {
  if (!PrefsStore(engine()).isSet(pref)) return;
  for (const ke::ObjRef& o : toActivate)
    if (ke::GameObject* g = o.get()) g->setActive(true);
  // Runs second, so an object in both lists ends up hidden.
  for (const ke::ObjRef& o : toDesactivate)
    if (ke::GameObject* g = o.get()) g->setActive(false);
}

}  // namespace kestrel
