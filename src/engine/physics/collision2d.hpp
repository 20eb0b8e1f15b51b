#pragma once
// What a solid contact tells the components of each side.
#include <vector>

#include "engine/math.hpp"

namespace ke {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
  Vec2 point;       // world position
  Vec2 normal;      // unit, from the other collider toward the receiving one (the way the receiver is pushed)
  float separation = 0;  // negative while overlapping
};

struct Collision2D {
  Collider2D* collider = nullptr;     // the other collider
  Collider2D* ownCollider = nullptr;  // the receiving side's collider (it may sit on a child of the receiver)
  GameObject* gameObject = nullptr;   // the other collider's object
  Rigidbody2D* rigidbody = nullptr;   // the body the other collider belongs to, if any
  std::vector<ContactPoint2D> contacts;  // empty when the contact ends
  Vec2 relativeVelocity;              // the other body's velocity minus the receiver's, just before the step
};

}  // namespace ke
