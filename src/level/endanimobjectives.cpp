/*
 * Fills the three objective slots once at start: texts from the catalogue, marks from the saved
 * prefs, new successes from the level controller's fulfilledobjs. An objective is paid once,
 * because the saved key that shows its mark also blocks a second award. Without a catalogue list
 * the panel is left as it is.
 */
#include "level/endanimobjectives.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "engine/kv_store.hpp"
#include "level/catalogue_access.hpp"
#include "level/level_ui.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

void endanimobjectives::start() {
  ke::Engine& e = engine();
  const int n = levelNumberOf(e.activeScene());
  const std::vector<std::string>* texts = objectiveTexts(e, n);
  if (!texts) return;
  const ke::GameObject* parent = gameObject().parent();
  // Under a parent whose name contains "pause", saved marks are shown but nothing is awarded.
  const bool award = !(parent && parent->name.find("pause") != std::string::npos);
  const int count = int(texts->size());
  if (count <= 0) return;

  // Layout entry by count: 3 objectives use entry 0, 2 use entry 1, 1 uses entry 2. A count above
  // 3 wraps to a huge index, so the bounds checks below skip the layout.
  const size_t k = size_t(3 - count);
  for (const ke::ObjRef& f : fonds)
    if (ke::GameObject* o = f.get()) {
      if (k < fondsize.size()) o->setLocalScale(fondsize[k]);
      if (k < fondpos.size()) o->setLocalPosition(fondpos[k]);
    }

  ke::GameObject* masterObj = e.world().find("master");
  const lvMaster* master = masterObj ? masterObj->get<lvMaster>() : nullptr;
  PrefsStore prefs(e);
  for (int i = 0; i < 3; ++i) {
    ke::GameObject* slot = size_t(i) < objs.size() ? objs[size_t(i)].get() : nullptr;
    if (i >= count) {
      if (slot) e.destroy(slot);
      continue;
    }
    if (!slot) continue;
    if (slot->childCount() > 0) ui::setText(slot->child(slot->childCount() - 1), (*texts)[size_t(i)]);
    slot->setActive(true);
    const std::string key = keys::levelObj(n, i);
    if (prefs.isSet(key))
      if (ke::GameObject* mark = slot->child(1)) mark->setActive(true);
    const bool fulfilled = master && size_t(i) < master->fulfilledobjs.size() && master->fulfilledobjs[size_t(i)] == 1;
    if (fulfilled && prefs.getInt(key) == 0 && award) {
      // The mark, the money and the count belong together.
      prefs.setAll({{key, 1},
                    {keys::money, prefs.added(keys::money, 1)},
                    {keys::objachievednum, prefs.added(keys::objachievednum, 1)}});
      if (ke::GameObject* mark = slot->child(1)) mark->setActive(true);
      ui::setTrigger(slot, "succeed");
    }
  }
}

}  // namespace kestrel
