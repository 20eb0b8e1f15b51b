#pragma once
// A boss shot that homes: for its first `homeTime` seconds it turns its flight toward the craft, at most `turnRate`
// degrees a second, keeping its speed, and lets go for good once it is within `letGo` of the craft. It chases where
// the craft is, not where it will be, so a craft that keeps moving makes it trail behind and fly past; a craft that
// sits still is hit.
#include "engine/schema.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

class homingShot : public ke::Component {
  KE_COMPONENT(homingShot, ke::Component)
 public:
  float turnRate = 90;  // degrees a second
  float homeTime = 1;   // seconds of homing after its first physics step
  float letGo = 3;      // world units from the craft where it stops homing
  float age = 0;
  bool homing = true;

  static void schema(ke::Schema& s) { KE_FIELDS(s, turnRate, homeTime, letGo, age, homing); }
  std::string validate() const override;

  void start() override;
  void fixedUpdate() override;

 private:
  ke::Ref<lvMaster> master_;  // looked up once: the shot asks it for the craft every step
};

// The direction `from` (unit) turned toward `to` (unit) by at most `maxDegrees`.
ke::Vec2 turnToward(ke::Vec2 from, ke::Vec2 to, float maxDegrees);

}  // namespace kestrel
