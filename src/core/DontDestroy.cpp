#include "core/DontDestroy.hpp"

#include "engine/game_object.hpp"

namespace kestrel {

void DontDestroy::start() { gameObject().dontDestroyOnLoad = true; }

}  // namespace kestrel
