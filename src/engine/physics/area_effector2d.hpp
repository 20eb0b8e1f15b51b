#pragma once
// Pushes every dynamic body that overlaps a trigger collider on the same object, on every physics step.
// {"type":"AreaEffector2D", "forceMagnitude":10, "forceAngle":90, "forceVariation":0, "useGlobalAngle":false}
// The angle is in degrees, measured in the object's frame unless useGlobalAngle. Each push's magnitude is
// forceMagnitude plus a draw from [-forceVariation, forceVariation] (engine.random(); no draw when the variation is 0).
#include "engine/schema.hpp"

namespace ke {

class Physics2D;

class AreaEffector2D : public Component {
  KE_COMPONENT(AreaEffector2D, Component)
 public:
  float forceMagnitude = 0;
  float forceAngle = 0;
  float forceVariation = 0;
  bool useGlobalAngle = false;

  static void schema(Schema& s) {
    KE_FIELDS(s, forceMagnitude, forceAngle, forceVariation, useGlobalAngle);
  }
  ~AreaEffector2D() override;
  void onEnable() override;
  void onDisable() override;
  // The world direction of the push (unit).
  Vec2 direction() const;

 private:
  friend class Physics2D;
  Physics2D* phys_ = nullptr;
};

}  // namespace ke
