/*
 * Reads the level's objective count once at start and uses it to place and size the background.
 */
#include "level/fondobjsize.hpp"

#include "engine/engine.hpp"
#include "level/catalogue_access.hpp"
#include "level/level_ui.hpp"

namespace kestrel {

void fondobjsize::start() {
  const std::vector<std::string>* texts = objectiveTexts(engine(), levelAbove(gameObject()));
  const int count = texts ? int(texts->size()) : 0;
  if (count < 1 || count > 3) return;
  // Two objectives give index 1. Each list is checked on its own, so a short one leaves only its
  // own property as authored.
  const size_t k = size_t(3 - count);
  if (k < position.size()) ui::setLocalPlacement(&gameObject(), position[k]);
  if (k < ysize.size()) ui::setHeight(&gameObject(), ysize[k]);
}

}  // namespace kestrel
