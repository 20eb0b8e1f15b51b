#pragma once
// What the shooting hazards share: the level controller lookup, aiming maths and the shot itself. The boss builds its
// own volleys from fireBullet as well.
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/prefab.hpp"

namespace ke {
class Engine;
class Rigidbody2D;
}  // namespace ke

namespace kestrel {

class lvMaster;

// The level controller on the scene object named "master"; null when there is none.
lvMaster* levelMaster(ke::Engine& e);

namespace aim {
// Degrees about z of the direction from `from` to `to` (atan2 in degrees, as a 2D game reads it).
float degreesToward(ke::Vec3 from, ke::Vec3 to);
// The unit vector of 100 x v, measured in three dimensions (zero for a vanishing v).
ke::Vec3 unit(ke::Vec3 v);
// A shot's direction: the unit vector toward `goal` from `from`, plus the spread offset r.
ke::Vec3 shotDirection(ke::Vec3 goal, ke::Vec3 from, ke::Vec3 r);
}  // namespace aim

// Copies `bullet` at `at`, pushes its body once with the force direction x speed (x and y) and turns its first child
// (its visual) along the direction. The copy, or null when the template could not be copied.
ke::GameObject* fireBullet(ke::Engine& e, const ke::Prefab& bullet, ke::Vec3 at, ke::Vec3 direction, float speed);

// The 2D body on the object or, when it has none, on its nearest ancestor.
ke::Rigidbody2D* bodyOf(ke::GameObject& o);

}  // namespace kestrel
