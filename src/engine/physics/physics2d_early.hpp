#pragma once
// What undoing the load's build of the shapes needs (physics2d_early.cpp): the bodies as they were made, in order,
// and the calls that reached them since the build.
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke {

struct Physics2D::Early {
  struct Birth {
    Rigidbody2D* rb = nullptr;
    b2BodyDef def;
    Rigidbody2D::Applied applied;
    Vec2 seenPos;
    Quat seenRot;
  };
  struct Call {
    Rigidbody2D* rb = nullptr;
    BodyCall call = BodyCall::Force;
    Vec2 v;
    float f = 0;
  };
  // Open while the world has seen nothing but bodies being made since it was new: only such a world can be made
  // again exactly.
  bool open = false;
  std::vector<Birth> births;
  std::vector<Call> calls;
  uint64_t runsEpoch = 0, runsVersion = 0, nextBuild = 0;
};

}  // namespace ke
