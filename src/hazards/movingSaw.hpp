#pragma once
// A blade sliding back and forth on a straight track centred on this object, along the object's own x axis, easing
// into each end at `speed` per second and turning back once within `edgeSensibility` tenths of a unit of it.
// The blade ("scie..." with a "Death" trigger, usually a kinematic body) moves in the physics step.
#include "engine/schema.hpp"

namespace kestrel {

class movingSaw : public ke::Component {
  KE_COMPONENT(movingSaw, ke::Component)
 public:
  float longueur = 3;        // track length
  float heightMult = 1;      // x scale of the track graphic per unit of length
  float speed = 0;           // easing rate per second
  ke::ObjRef fond;           // the track graphic
  ke::ObjRef scie;           // the blade
  ke::Vec3 goal;             // offset from this object to the end the blade heads for
  float edgeSensibility = 1;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, longueur, heightMult, speed, fond, scie, goal, edgeSensibility).method("setgoal", &Self::setgoal);
  }
  void start() override;
  void fixedUpdate() override;
  void setgoal() { goal = -goal; }

 private:
  void drawTrack();
};

}  // namespace kestrel
