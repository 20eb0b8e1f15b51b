#pragma once
// Level geometry that turns by steps of `angle` with a pause of `waitTime` after each (clockwise: a fixed -45),
// turns without stopping (`continuous`), or slides between its rest position + and - `hight` (`translate`).
// A kinematic body on the object carries its colliders through the physics step.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class RotatingPlat : public ke::Component {
  KE_COMPONENT(RotatingPlat, ke::Component)
 public:
  float waitTime = 0;
  float speed = 0;            // factor per physics step (stepping, sliding) or rate per second (continuous)
  float edgeSensibility = 1;  // arrival: x 0.1 degrees (stepping) or x 0.1 units (sliding)
  bool translate = false;
  bool continuous = false;
  bool senshoraire = false;   // clockwise
  ke::Vec3 hight;             // sliding offset; flips after each stroke
  ke::Vec3 pos;               // rest position
  ke::Vec2 rdmSpeedOnStar;    // when not (0, 0): speed drawn in [x, y] on the first frame
  float angle = 45;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, waitTime, speed, edgeSensibility, translate, continuous, senshoraire, hight, pos, rdmSpeedOnStar,
              angle)
        .method("cycle", &Self::startCycle)
        .method("tr", &Self::startTr);
  }
  void start() override;
  // Asked again (from the driver), a sequence starts over rather than running twice over itself.
  void startCycle() {
    stopSequence("cycle");
    startSequence(cycle(), "cycle");
  }
  void startTr(ke::Vec3 heigth) {
    stopSequence("tr");
    startSequence(tr(heigth), "tr");
  }

 private:
  ke::Sequence cycle();
  ke::Sequence tr(ke::Vec3 heigth);
};

}  // namespace kestrel
