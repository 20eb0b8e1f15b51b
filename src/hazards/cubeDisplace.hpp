#pragma once
// A shuttle: `toMove` goes home to where it started, pauses `waittime1`, goes out to where `target` is at that
// moment, pauses `waittime2`, and again; each move is ceil(`steps`) physics steps of easing by `speed`, then a snap.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class cubeDisplace : public ke::Component {
  KE_COMPONENT(cubeDisplace, ke::Component)
 public:
  ke::ObjRef toMove;
  ke::ObjRef target;
  ke::Vec3 originalpos;
  float speed = 0;
  float edgeSensibility = 0;  // kept for the scenes; arrival is by step count
  float steps = 50;
  float waittime1 = 0;
  float waittime2 = 0;
  float delay = 0;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, toMove, target, originalpos, speed, edgeSensibility, steps, waittime1, waittime2, delay)
        .method("init", &Self::startInit)
        .method("cycle", &Self::startCycle);
  }
  void start() override;
  // Asked again (from the driver), the shuttle starts over rather than running two cycles over each other.
  void startInit() {
    stopSequence("cycle");
    stopSequence("init");
    startSequence(init(), "init");
  }
  void startCycle() {
    stopSequence("cycle");
    startSequence(cycle(), "cycle");
  }

 private:
  ke::Sequence init();
  ke::Sequence cycle();
  ke::Sequence move(ke::Vec3 goal);
  // Where the block is meant to be: a move-to reaches the body only at the next physics step.
  ke::Vec3 at_;
};

}  // namespace kestrel
