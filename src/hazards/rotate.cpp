/*
 * Adds 2 degrees to a stored z angle on each update.
 */
#include "hazards/rotate.hpp"

#include "engine/game_object.hpp"
#include "hazards/body_motion.hpp"

namespace kestrel {

void rotate::start() { euler_ = gameObject().localRotation().eulerDegrees(); }

void rotate::update() {
  euler_.z += 2;
  // Keeps z below 360: 359 + 2 = 361 becomes 1.
  if (euler_.z >= 360) euler_.z -= 360;
  turnObjectToLocal(gameObject(), ke::Quat::euler(euler_.x, euler_.y, euler_.z));
}

}  // namespace kestrel
