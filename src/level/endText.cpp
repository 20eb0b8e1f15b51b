#include "level/endText.hpp"

#include "engine/engine.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

void endText::start() { ui::setText(&gameObject(), "Wow! Level " + engine().activeScene() + " finished!"); }

}  // namespace kestrel
