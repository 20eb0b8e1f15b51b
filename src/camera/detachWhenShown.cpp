/*
 * Moves its object to the root on enable; one that is already a root is left alone.
 */
#include "camera/detachWhenShown.hpp"

#include "engine/game_object.hpp"

namespace kestrel {

void detachWhenShown::onEnable() {
  if (gameObject().parent()) gameObject().setParent(nullptr, true);
}

}  // namespace kestrel
