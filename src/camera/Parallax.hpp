#pragma once
// One background layer that lags behind the camera's motion, so it reads as farther away. Sits on the camera object;
// a camera carries one per layer.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

class Parallax : public ke::Component {
  KE_COMPONENT(Parallax, ke::Component)
 public:
  static constexpr int kResetFrames = 60;
  ke::ObjRef obj;     // the layer, a child of the camera, moved through its local position
  float speed = 0;    // how fast the layer gives way to the camera's motion
  float limdist = 0;  // past this distance from the camera the layer stops drifting
  static void schema(ke::Schema& s) {
    KE_FIELDS(s, obj, speed, limdist)
        .method("resetParallax", &Parallax::resetParallax);
  }
  void update() override;
  void resetParallax() { startSequence(reset(), "reset"); }

 private:
  ke::Sequence reset();
};

}  // namespace kestrel
