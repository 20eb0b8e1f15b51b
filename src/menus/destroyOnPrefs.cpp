/*
 * Tests the saved flag once, at start; setting it later removes nothing.
 */
#include "menus/destroyOnPrefs.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void destroyOnPrefs::start() {
  if (PrefsStore(engine()).isSet(pref)) engine().destroy(&gameObject());
}

}  // namespace kestrel
