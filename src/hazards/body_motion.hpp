#pragma once
// Moving level geometry without teleporting it through the craft: an object with a kinematic body goes there by
// velocity during the next physics step; any other object is placed at once.
#include "engine/game_object.hpp"

namespace kestrel {

// World position (x, y; z kept) and world rotation about z.
void moveObjectTo(ke::GameObject& o, ke::Vec3 worldPos);
void turnObjectTo(ke::GameObject& o, ke::Quat worldRot);
// A local rotation made world through the parent first.
void turnObjectToLocal(ke::GameObject& o, ke::Quat localRot);

}  // namespace kestrel
