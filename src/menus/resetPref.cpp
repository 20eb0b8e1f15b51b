/*
 * Polls two one-shot flags in update; with both set, the full clear runs last.
 */
#include "menus/resetPref.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void resetPref::update() {
  if (go) {
    go = false;
    PrefsStore(engine()).setInt(pref, 0);
  }
  if (resetall) {
    resetall = false;
    PrefsStore(engine()).clearAll();
  }
}

}  // namespace kestrel
