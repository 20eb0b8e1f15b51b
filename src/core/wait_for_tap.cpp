/*
 * Two waits in order: a finger held down from before can't pass for the new tap.
 */
#include "core/wait_for_tap.hpp"

#include "engine/engine.hpp"

namespace kestrel {

ke::Sequence waitForTap(ke::Engine& engine) {
  ke::Input* in = &engine.input();
  co_await ke::waitWhile([in] { return in->touchCount() == 1; }, true);
  co_await ke::waitUntil([in] { return in->touchCount() == 1; }, true);
}

}  // namespace kestrel
