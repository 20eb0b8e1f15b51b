/*
 * Polls the boss each frame: a boss that is gone ends this object, an inactive one hides bar and
 * label, an active one drives the slider through healthPercent().
 */
#include "hazards/LifeBqrScript.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_slider.hpp"

namespace kestrel {

int healthPercent(int health, int originHealth) {
  if (originHealth <= 0) return 0;  // nothing to divide by
  // Widened first so that health * 100 cannot overflow an int; 7 of 30 gives 700 / 30 = 23.
  return int((long long)health * 100 / originHealth);
}

void LifeBqrScript::start() {
  ke::GameObject* b = bar.get();
  ke::GameObject* parent = b ? b->parent() : nullptr;
  txt = parent ? parent->child(1) : nullptr;
}

void LifeBqrScript::update() {
  BossScript* bs = boss.get();
  if (!bs || bs->gameObject().pendingDestroy()) {
    engine().destroy(&gameObject());
    return;
  }
  ke::GameObject* b = bar.get();
  if (!b) return;
  ke::GameObject* label = txt.get();
  if (bs->gameObject().activeInHierarchy()) {
    // The bar's own flag decides for both, so the label is switched only when the bar is.
    if (!b->activeSelf()) {
      b->setActive(true);
      if (label) label->setActive(true);
    }
    if (auto* slider = b->get<ke::UISlider>()) slider->setValue(float(healthPercent(bs->health, bs->originHealth)));
  } else if (b->activeSelf()) {
    b->setActive(false);
    if (label) label->setActive(false);
  }
}

}  // namespace kestrel
