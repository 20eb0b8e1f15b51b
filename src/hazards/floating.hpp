#pragma once
// Drifts and tilts at random around the rest pose it had on its first frame: a new target is drawn around the rest
// pose each time the last one is reached; the object eases toward it every frame.
#include "engine/schema.hpp"

namespace kestrel {

class floating : public ke::Component {
  KE_COMPONENT(floating, ke::Component)
 public:
  ke::Vec3 refpos;
  ke::Vec3 targetpos;
  ke::Quat refrot;
  ke::Quat targetrot;
  float Mspeed = 1;      // drift rate per second
  float Rspeed = 1;      // tilt rate per second
  float Mintensity = 1;  // drift range, world units
  float Rintensity = 1;  // tilt range, degrees
  float edgeSensibility = 1;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, refpos, targetpos, refrot, targetrot, Mspeed, Rspeed, Mintensity, Rintensity, edgeSensibility);
  }
  void start() override;
  void update() override;

 private:
  // The pose it is meant to have: with a kinematic body the object gets there at the next physics step.
  ke::Vec3 at_;
  ke::Quat rot_;
};

}  // namespace kestrel
