/*
 * Works as a one-shot switch polled each frame: setting the flag applies the fixed layout once,
 * and absent rows or children are skipped.
 */
#include "menus/editBestScore.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_rect.hpp"

namespace kestrel {

namespace {
void place(ke::GameObject* o, ke::Vec2 at, ke::Vec2 size, bool sized) {
  if (!o) return;
  o->setLocalPosition({at.x, at.y, 0});
  if (sized)
    if (auto* r = o->get<ke::UIRect>()) r->sizeDelta = size;
}
}  // namespace

void editBestScore::update() {
  if (!exe) return;
  exe = false;
  ke::GameObject& self = gameObject();
  if (ke::GameObject* a = self.child(0)) {
    // The row itself is only moved: with the last argument false, the empty size is ignored.
    place(a, {0, 28}, {}, false);
    for (int k = 0; k < 2; ++k) place(a->child(k), {0, -15}, {211.3f, 69.3f}, true);
  }
  if (ke::GameObject* b = self.child(1)) {
    place(b, {0, 143}, {}, false);
    for (int k = 0; k < 2; ++k) place(b->child(k), {0, -43}, {211.3f, 92}, true);
  }
}

}  // namespace kestrel
