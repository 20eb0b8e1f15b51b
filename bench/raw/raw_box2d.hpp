#pragma once
// The raw Box2D baseline: a fresh b2World built from a copy of another world (bodies and fixtures in creation
// order), stepped with nothing around it. What the game's physics step is measured against.
#include <box2d/box2d.h>

#include <memory>

namespace bench {

class RawBox2D {
 public:
  // Copies bodies (type, pose, velocities, damping, flags, mass) and fixtures (shape, friction, restitution,
  // density, sensor, filter) of `from`.
  explicit RawBox2D(const b2World& from);
  // One step as the game takes it (8 velocity and 3 position iterations); returns its wall time in nanoseconds.
  long long step(float dt);
  int bodies() const { return world_->GetBodyCount(); }

 private:
  std::unique_ptr<b2World> world_;
};

}  // namespace bench
