/*
 * Keeps a purchase button in step with the balance and carries out the purchase. A refresh sets
 * the affordable look, then lays the too-expensive look over it, then the sold-out look, so later
 * steps win. Paying hands the command to the shop controller and learns from its draw counter
 * whether a skin was won.
 */
#include "economy/checkMoneyGriseAndpay.hpp"

#include "core/prefs_store.hpp"
#include "economy/payManager.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"

namespace kestrel {

namespace {
constexpr ke::Color kWhite{1, 1, 1, 1};
constexpr ke::Color kRed{1, 0, 0, 1};
ke::Color withFullAlpha(ke::Color c) { return {c.r, c.g, c.b, 1}; }
}  // namespace

void checkMoneyGriseAndpay::refresh() {
  const int money = PrefsStore(engine()).getInt(keys::money);
  ke::UIButton* button = gameObject().get<ke::UIButton>();
  if (button) button->interactable = true;
  for (size_t i = 0; i < img.size(); ++i)
    if (ke::UIImage* im = img[i].get(); im && i < clable.size()) im->color = clable[i];
  // Alpha goes back to 1 before the dimming below; otherwise repeated refreshes would halve it
  // again, from 0.5 to 0.25 and on. The last text, the price, turns white.
  for (size_t i = 0; i < txt.size(); ++i)
    if (ke::UIText* t = txt[i].get()) t->color = i + 1 < txt.size() ? withFullAlpha(t->color) : kWhite;

  if (money < cost) {
    if (button) button->interactable = false;
    for (size_t i = 0; i < img.size(); ++i)
      if (ke::UIImage* im = img[i].get(); im && i < cldisable.size()) im->color = cldisable[i];
    // Written as i + 1 < size because size - 1 would wrap round on an empty list.
    for (size_t i = 0; i + 1 < txt.size(); ++i)
      if (ke::UIText* t = txt[i].get()) t->color.a *= 0.5f;
    if (!txt.empty())
      if (ke::UIText* price = txt.back().get()) price->color = kRed;
  }

  payManager* m = master.get();
  if (m && m->allSkinsOwned()) {
    if (button) button->interactable = false;
    if (ke::GameObject* last = gameObject().child(gameObject().childCount() - 1)) last->setActive(false);
    if (!txt.empty())
      if (ke::UIText* price = txt.back().get()) price->text.clear();
    if (!txt.empty())
      if (ke::UIText* caption = txt.front().get()) caption->text = "All skins unlocked !";
  }
}

void checkMoneyGriseAndpay::Pay() {
  PrefsStore prefs(engine());
  const int money = prefs.getInt(keys::money);
  payManager* m = master.get();
  // The button is only pressable when the balance covers the price, but a second press in the same frame (or a
  // driver call) must not take the balance below zero.
  if (m && money >= cost && !m->allSkinsOwned()) {
    // Command returns nothing, so a changed draw count is the sign of a win; a non-zero objId
    // draws nothing and costs nothing.
    const int before = m->draws();
    prefs.raw().transaction([&] {
      m->Command(objId);
      if (m->draws() != before) prefs.setInt(keys::money, money - cost);  // paid only for a skin won
    });
  }
  // Runs after a refused press as well, so the button shows the balance as it now stands.
  refresh();
}

}  // namespace kestrel
