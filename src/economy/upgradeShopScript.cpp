/*
 * Keeps one shop button in step with the balance and the upgrade level, both read from the store
 * on each refresh. Pay reads them again, writes the purchase if it is allowed, and then refreshes
 * through the master, so the other buttons see the lower balance too; without a master only this
 * button is redrawn.
 */
#include "economy/upgradeShopScript.hpp"

#include "core/prefs_store.hpp"
#include "economy/payManager.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

std::string upgradeShopScript::validate() const {
  if (cost < 0) return "cost must not be negative";
  if (objId < 0) return "objId must not be negative";
  // With no picture maxLevel() would be -1, and level 0 would already count as the maximum.
  if (illustration.empty()) return "illustration needs one picture per level (at least one)";
  return {};
}

int upgradeShopScript::level() const { return PrefsStore(engine()).getInt(keys::upgrade(objId)); }

void upgradeShopScript::refresh() {
  const int money = PrefsStore(engine()).getInt(keys::money);
  ke::UIButton* button = gameObject().get<ke::UIButton>();
  // Start from the affordable look, so that a balance that has risen undoes the grey of an earlier
  // refresh.
  if (button) button->interactable = true;
  for (const buttonmanager& p : img) {
    if (ke::UIImage* im = p.img.get()) im->color = p.able;
    if (ke::UIText* t = p.txt.get()) t->color = p.able;
  }
  const int l = level();
  // A stored level past the last picture (never written by the shop) counts as the maximum.
  const bool atMax = l >= maxLevel();
  if (money < cost && !atMax) {
    if (button) button->interactable = false;
    for (const buttonmanager& p : img) {
      if (ke::UIImage* im = p.img.get()) im->color = p.disable;
      if (ke::UIText* t = p.txt.get()) t->color = p.disable;
    }
  }
  // With three pictures maxLevel() is 2: a stored -1 shows picture 0, 1 shows 1 and 5 shows 2.
  const int shown = l < 0 ? 0 : (atMax ? maxLevel() : l);
  for (const ke::ObjRef& pic : illustration)
    if (ke::GameObject* o = pic.get()) o->setActive(false);
  if (ke::UIText* t = title.get(); t && size_t(shown) < itemNames.size()) t->text = itemNames[size_t(shown)];
  if (ke::GameObject* o = size_t(shown) < illustration.size() ? illustration[size_t(shown)].get() : nullptr)
    o->setActive(true);
  // At the maximum the button is locked but keeps its `able` colours, as the greying above is
  // skipped.
  if (atMax) {
    if (button) button->interactable = false;
    if (ke::GameObject* last = gameObject().child(gameObject().childCount() - 1)) last->setActive(false);
    if (!img.empty())
      if (ke::UIText* price = img.back().txt.get()) price->gameObject().setActive(false);
  }
}

void upgradeShopScript::Pay() {
  PrefsStore prefs(engine());
  const int money = prefs.getInt(keys::money);
  const int l = level();
  // Pressable only when affordable and below the maximum; a second press in the same frame is refused here.
  if (money >= cost && l < maxLevel()) {
    ui::setTrigger(&gameObject(), "in");
    // Both new values come from the reads above: a cost of 100 with a balance of 250 at level 1
    // writes 150 and level 2.
    const std::string key = keys::upgrade(objId);
    if (objId == 4)
      prefs.setAll({{keys::money, money - cost}, {keys::Admob, 1}, {key, l + 1}});
    else
      prefs.setAll({{keys::money, money - cost}, {key, l + 1}});
  }
  if (payManager* m = master.get())
    m->refresh();
  else
    refresh();
}

}  // namespace kestrel
