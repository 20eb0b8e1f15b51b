/*
 * Switches between the shop's screen and the menu objects under it. The screen's own active flag
 * is the only state kept, so a repeated open or close returns early and leaves the menu objects
 * alone.
 */
#include "economy/shopScreen.hpp"

#include "engine/engine.hpp"

namespace kestrel {

bool shopScreen::isOpen() const {
  const ke::GameObject* s = screen.get();
  return s && s->activeSelf();
}

void shopScreen::open() {
  ke::GameObject* s = screen.get();
  if (!s || s->activeSelf()) return;
  for (const ke::ObjRef& o : hideWhileOpen)
    if (ke::GameObject* g = o.get()) g->setActive(false);
  s->setActive(true);
}

void shopScreen::close() {
  ke::GameObject* s = screen.get();
  if (!s || !s->activeSelf()) return;
  s->setActive(false);
  for (const ke::ObjRef& o : hideWhileOpen)
    if (ke::GameObject* g = o.get()) g->setActive(true);
}

void shopScreen::update() {
  if (isOpen() && engine().input().backPressed()) close();
}

}  // namespace kestrel
