#include "level/tapSign.hpp"

#include <cmath>

#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

void tapSign::onEnable() {
  state_ = -1;
  lifted_ = false;
}

bool tapSign::waiting() const {
  if (!master.get()) return true;
  const lvMaster* m = master.get();
  const ke::GameObject* panel = m->dialogueParent.get();
  return m->continueSpam && panel && panel->activeInHierarchy();
}

void tapSign::update() {
  ke::Engine& e = engine();
  const bool wait = waiting();
  // The tap's first half: exactly one finger down means the one from before is still held.
  if (!wait) lifted_ = false;
  else if (e.input().touchCount() != 1) lifted_ = true;
  const int want = !wait ? 0 : lifted_ ? 2 : 1;
  ke::GameObject* s = sign.get();
  if (!s) return;
  if (want != state_) {
    state_ = want;
    s->setActive(want != 0);
    if (want == 1) ui::setText(ui::textObjectIn(s), translated(e, liftTexts, liftText));
    if (want == 2) ui::setText(ui::textObjectIn(s), translated(e, tapTexts, tapText));
  }
  if (want == 0) return;
  // A slow breath, about one a second, never fading out of sight.
  const double t = double(e.time().realNs) * 1e-9;
  ke::Color c = color;
  c.a *= float(0.7 + 0.3 * std::cos(t * 6.2831853));
  ui::setTextColour(ui::textObjectIn(s), c);
}

}  // namespace kestrel
