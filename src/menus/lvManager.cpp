/*
 * Works out the button's level at start, writes it to the number labels and picks one of three
 * looks from the saved progress. A finished level shows as done even when its objective
 * requirement is not met; otherwise that requirement and the level before decide between locked
 * and unlocked. Loading passes the same number to the scene's loader object.
 */
#include "menus/lvManager.hpp"

#include "core/level_catalogue.hpp"
#include "core/prefs_store.hpp"
#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/loadlevel.hpp"

namespace kestrel {

static void show(const ke::ObjRef& o, bool on) {
  if (ke::GameObject* g = o.get()) g->setActive(on);
}

void lvManager::start() {
  ke::GameObject& self = gameObject();
  // The level is the button's place among its siblings, from 1.
  if (ke::GameObject* p = self.parent()) {
    for (int i = 0; i < p->childCount(); ++i)
      if (p->child(i) == &self) {
        lv = std::to_string(i + 1);
        break;
      }
  } else {
    lv = "1";
  }
  for (const ke::ObjRef& t : numLv)
    if (ke::GameObject* g = t.get())
      if (auto* txt = g->get<ke::UIText>()) txt->text = lv;

  PrefsStore prefs(engine());
  const int n = levelNumberOf(lv);

  bool blocked = false;
  if (condition > 0) {
    int achieved = prefs.getInt(keys::objachievednum);
    ke::GameObject* panel = locked.get() ? locked->child(0) : nullptr;
    // With a condition of 12 and 9 achieved, the text asks for 3 more. The block only matters
    // further down, if the level is not finished yet.
    if (achieved < condition) {
      if (panel)
        if (ke::GameObject* tg = panel->child(0))
          if (auto* txt = tg->get<ke::UIText>())
            txt->text = "Achieve " + std::to_string(condition - achieved) + " more objectives to unlock";
      blocked = true;
    } else if (panel) {
      panel->setActive(false);
    }
  }

  if (prefs.isSet(keys::level(n))) {
    show(done, true);
    show(unlocked, false);
    show(locked, false);
    ke::GameObject* ld = engine().world().find("loader");
    auto* cat = ld ? ld->get<loadlevel>() : nullptr;
    const std::vector<std::string>* objs = cat ? cat->objectivesOf(n) : nullptr;
    if (!objs || objs->empty()) return;
    int count = 0;
    for (int k = 0; k < int(objs->size()); ++k) count += prefs.isSet(keys::levelObj(n, k)) ? 1 : 0;
    // With 3 objectives and 2 achieved the marker is left as the scene set it; nothing here hides
    // it.
    if (count >= 1 && count == int(objs->size()) && !objectivesGold.empty()) show(objectivesGold[0], true);
    return;
  }

  // The first button gets no exception: it reads the flag of level 0.
  if (blocked || !prefs.isSet(keys::level(n - 1))) {
    // Only ever switched off here; in the other looks the button keeps the scene's setting.
    if (auto* b = self.get<ke::UIButton>()) b->interactable = false;
    show(unlocked, false);
    show(done, false);
    show(locked, true);
  } else {
    show(unlocked, true);
    show(done, false);
    show(locked, false);
  }
}

void lvManager::load() {
  ke::GameObject* ld = engine().world().find("loader");
  if (!ld) {
    engine().log().error("lvManager: no object \"loader\" to load level " + lv);
    return;
  }
  if (auto* l = ld->get<loadlevel>()) l->loadlv(lv);
}

void lvManager::deselectlevel() { startSequence(checkpos()); }

ke::Sequence lvManager::checkpos() {
  // The position at the call is the reference. The trigger fires once the button is at least 1
  // unit away from it, checked every 0.2 s, so a button that stays put keeps waiting.
  ke::Vec3 at = gameObject().position();
  while ((gameObject().position() - at).length() < 1.0f) co_await ke::seconds(0.2f);
  if (auto* a = gameObject().get<ke::Animator>()) a->setTrigger("deselect");
}

}  // namespace kestrel
