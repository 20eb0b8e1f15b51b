/*
 * Draws a new force for the area effector on each round of an endless sequence begun in start();
 * each draw is centred on bas, not on the last value, so the force can't drift.
 */
#include "player/modifyEffector.hpp"

#include "engine/engine.hpp"
#include "engine/physics/area_effector2d.hpp"

namespace kestrel {

void modifyEffector::start() { startSequence(repeat(), "change"); }

void modifyEffector::change() {
  if (ke::AreaEffector2D* e = gameObject().get<ke::AreaEffector2D>())
    e->forceMagnitude = bas + engine().random().range(-ampleur, ampleur);
}

ke::Sequence modifyEffector::repeat() {
  co_await ke::seconds(0.2f);
  for (;;) {
    change();
    co_await ke::seconds(2.0f);
  }
}

}  // namespace kestrel
