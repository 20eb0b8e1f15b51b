/*
 * Sets the title once at start, using the active scene's name as the level number, in English or
 * French.
 */
#include "level/endText.hpp"

#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

void endText::start() {
  const std::string& n = engine().activeScene();
  ui::setText(&gameObject(), englishOrFrench(engine(), "Wow! Level " + n + " finished!",
                                             "Bravo ! Niveau " + n + " termin\u00e9 !"));
}

}  // namespace kestrel
