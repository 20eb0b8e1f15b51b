/*
 * Writes one log line per frame; a pointer exactly on either limit counts as out of zone.
 */
#include "camera/testingtouchpos.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void testingtouchpos::update() {
  const ke::Screen& s = engine().screen();
  engine().log().info(inZone(engine().input().pointer(), mult, s.width, s.height) ? "touch in zone" : "touch out of zone");
}

}  // namespace kestrel
