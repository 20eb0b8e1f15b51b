#pragma once
// The physics types game code handles: bodies, colliders and contact records. Light: no Box2D in here.
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke {
class Physics2D;
class AreaEffector2D;
class BoxCollider2D;
class CircleCollider2D;
class EdgeCollider2D;
class PolygonCollider2D;
}  // namespace ke
