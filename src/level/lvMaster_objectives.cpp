// Objectives, collectable items and the level timer of the level controller.
#include "core/prefs_store.hpp"
#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/catalogue_access.hpp"
#include "level/level_ui.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "level/objective_rules.hpp"

namespace kestrel {

using objective::Kind;
using objective::kindOf;

// Writes only each slot's expected text, taken from the slot's last child; the walk ends at the
// shorter of the two lists, so extra texts or slots are left alone.
void lvMaster::awake() {
  // The objectives panel opens with the level and fills its slots a frame later: the load renders their lines.
  const std::vector<std::string>* texts = objectiveTexts(engine(), levelNumber());
  if (!texts) return;
  for (size_t i = 0; i < texts->size() && i < objs.size(); ++i)
    if (ke::GameObject* slot = objs[i].get(); slot && slot->childCount() > 0)
      if (auto* t = slot->child(slot->childCount() - 1)->get<ke::UIText>())
        t->expected = objectiveShown(engine(), (*texts)[i]);
}

// Sizes fulfilledobjs to one flag per objective text, relists the tagged items and presets what
// earlier runs achieved. itemTouched and fulfill skip slots beyond that size, so their flags have
// nowhere to go until this has run.
void lvMaster::prepareObjectives() {
  const std::vector<std::string>* texts = levelObjectives();
  const int count = texts ? int(texts->size()) : 0;
  fulfilledobjs.assign(size_t(count), 0);
  if (count == 0) return;  // the panel's slots stay as the scene has them

  PrefsStore prefs(engine());
  const int n = levelNumber();
  items.clear();
  for (ke::GameObject* o : engine().world().findAllWithTag("Item")) items.emplace_back(o);

  // j counts "Collect" objectives, not slots: with the texts Finish, Collect, Collect, objective 1
  // pairs with items[0] and objective 2 with items[1]. It advances even when the item is
  // destroyed, or later pairs would shift.
  size_t j = 0;
  for (int i = 0; i < 3; ++i) {
    if (i >= count) {
      if (size_t(i) < objs.size() && objs[size_t(i)]) engine().destroy(objs[size_t(i)].get());
      continue;
    }
    const std::string& text = (*texts)[size_t(i)];
    const bool stored = prefs.isSet(keys::levelObj(n, i));
    const Kind k = kindOf(text);
    if (k == Kind::Finish) countTime = true;
    if (k == Kind::Collect) {
      itemsexist = true;
      // Collected in an earlier run: the item stays away for good.
      if (stored && j < items.size() && items[j]) engine().destroy(items[j].get());
      ++j;
    }
    if (stored) fulfilledobjs[size_t(i)] = 1;
  }
}

void lvMaster::itemTouched(ke::ObjRef itemRef) {
  ke::GameObject* item = itemRef.get();
  if (!item) return;
  item->setActive(false);
  // The effect is copied out at the item's position, because the item that holds it has just been
  // hidden.
  if (ke::GameObject* effect = item->child(0)) {
    if (ke::GameObject* copy = engine().instantiate(*effect, item->position(), ke::Quat::identity()))
      copy->setActive(true);
  }

  // Items are matched to "Collect" objectives by position; an unknown item counts as the last one.
  int c = items.empty() ? 0 : int(items.size()) - 1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) {
      c = int(i);
      break;
    }
  const std::vector<std::string>* texts = levelObjectives();
  if (!texts) return;
  // The reverse of the pairing in prepareObjectives: for Collide, Collect, Collect, touching
  // items[1] gives c = 1 and slot 2. With no match the slot is -1 and no flag changes.
  const int slot = objective::collectObjectiveIndex(*texts, c);
  if (slot >= 0 && size_t(slot) < fulfilledobjs.size()) fulfilledobjs[size_t(slot)] = 1;
}

// Brings touched items back, but passes over one that is about to be destroyed, since its
// objective is already stored.
void lvMaster::resetItems() {
  if (!itemsexist) return;
  for (const ke::ObjRef& it : items)
    if (ke::GameObject* o = it.get(); o && !o->pendingDestroy()) o->setActive(true);
}

// Drops what this attempt achieved and then restores the stored objectives; the wipe has to come
// first or it would erase them.
void lvMaster::resetobjs() {
  for (int& f : fulfilledobjs) f = 0;
  resetItems();
  PrefsStore prefs(engine());
  const int n = levelNumber();
  for (size_t i = 0; i < fulfilledobjs.size(); ++i)
    if (prefs.isSet(keys::levelObj(n, int(i)))) fulfilledobjs[i] = 1;
}

// Flags are only raised here, so a "Collect" flag set by itemTouched survives although metAtEnd
// returns false for it.
void lvMaster::fulfill(int col, float brak, int shots) {
  const std::vector<std::string>* texts = levelObjectives();
  if (!texts || texts->empty()) return;
  const loadlevel* cat = loaderLevel();
  const int n = levelNumber();
  // Without a loader each limit is 0, so a "Collide" objective then passes only with no
  // collisions.
  auto value = [&](int i) { return cat ? cat->objectiveValue(n, i) : 0; };
  for (size_t i = 0; i < texts->size() && i < fulfilledobjs.size(); ++i) {
    const Kind k = kindOf((*texts)[i]);
    if (objective::metAtEnd(k, value(int(i)), timeCount, col, brak, shots)) fulfilledobjs[i] = 1;
  }
}

void lvMaster::startTimer() {
  if (countTime)
    if (ke::GameObject* t = Timer.get()) t->setActive(true);
  // The flag reads backwards: timerStep counts while stopcounting is true. Time is counted even
  // when countTime is false and the display was not activated.
  stopcounting = true;
}

// timeCount keeps its value only until the next timerStep, which sets it to 0.
void lvMaster::stopTimer() { stopcounting = false; }

// Leaves stopcounting as it is, so a running timer carries on from 0.
void lvMaster::resetTimer() {
  if (countTime)
    if (ke::GameObject* t = Timer.get()) {
      ui::setText(t->child(1), "");
      t->setActive(false);
    }
  timeCount = 0;
}

void lvMaster::timerStep() {
  if (stopcounting) {
    const ke::Time& t = engine().time();
    timeCount += t.deltaTime() * t.timeScale;
    printTime();
  } else {
    timeCount = 0;
  }
}

void lvMaster::printTime() {
  if (ke::GameObject* t = Timer.get()) ui::setText(t->child(1), objective::timerText(timeCount));
}

}  // namespace kestrel
