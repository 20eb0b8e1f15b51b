#pragma once
// Internal to the physics module: conversions between our types and Box2D's.
#include <box2d/box2d.h>

#include <vector>

#include "engine/math.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke::b2bridge {

inline b2Vec2 b2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 vec(b2Vec2 v) { return {v.x, v.y}; }

// The z angle of a rotation in radians, in (-pi, pi].
inline float zAngle(const Quat& q) {
  float d = q.zDegrees();
  if (d > 180) d -= 360;
  return d * kDeg2Rad;
}

inline b2BodyType b2Type(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Exact comparison: any write to the transform counts as a move.
inline bool sameRot(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

struct QueryInto : b2QueryCallback {
  std::vector<b2Fixture*>& out;
  explicit QueryInto(std::vector<b2Fixture*>& o) : out(o) {}
  bool ReportFixture(b2Fixture* f) override {
    out.push_back(f);
    return true;
  }
};

}  // namespace ke::b2bridge
