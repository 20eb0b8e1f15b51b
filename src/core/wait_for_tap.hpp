#pragma once
// Waiting for a tap, checked once per frame at the end of the frame: first while exactly one finger touches the
// screen (a finger still down from before must be lifted), then until exactly one finger touches it.
#include "engine/sequence.hpp"

namespace ke {
class Engine;
}

namespace kestrel {

// Await it inside a sequence: `co_await waitForTap(engine());`
ke::Sequence waitForTap(ke::Engine& engine);

}  // namespace kestrel
