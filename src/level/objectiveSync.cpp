/*
 * Fills one objective row once, at start, from the level number levelAbove finds for its object,
 * the objective texts and the stored flags.
 */
#include "level/objectiveSync.hpp"

#include "core/prefs_store.hpp"
#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "level/catalogue_access.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

void objectiveSync::start() {
  ke::Engine& e = engine();
  const int n = levelAbove(gameObject());
  const std::vector<std::string>* texts = objectiveTexts(e, n);
  const int count = texts ? int(texts->size()) : 0;
  // Missing texts count as 0, so the row goes before texts is read; objnum 2 needs three texts.
  if (objnum < 0 || count < objnum + 1) {
    e.destroy(&gameObject());
    return;
  }
  ui::setText(objname.get(), objectiveShown(engine(), (*texts)[size_t(objnum)]));
  if (PrefsStore(e).isSet(keys::levelObj(n, objnum)))
    if (ke::GameObject* a = achieved.get()) a->setActive(true);
}

}  // namespace kestrel
