#include "menus/showlb.hpp"

#include "engine/game_object.hpp"
#include "menus/ScrollLevels.hpp"
#include "menus/besttime.hpp"

namespace kestrel {

void showlb::show() {
  // A drag of the panel that ends on the button is not a press.
  if (auto* sc = gameObject().getInParent<ScrollLevels>(); sc && sc->panelDragged()) return;
  if (auto* b = gameObject().getInParent<besttime>()) b->showleaderboard();
}

}  // namespace kestrel
