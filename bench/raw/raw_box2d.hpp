#pragma once
// The raw Box2D baseline: a fresh b2World built from a copy of another world (bodies and fixtures in creation
// order), stepped with nothing around it. What the game's physics step is measured against.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace bench {

class RawBox2D {
 public:
  // Copies bodies (type, pose, velocities, damping, flags, mass) and fixtures (shape, friction, restitution,
  // density, sensor, filter) of `from`. With `pairsFound` the broad phase's pairs are found at once, as the game's
  // world has them; else the first step after the copy finds every pair of the level.
  explicit RawBox2D(const b2World& from, bool pairsFound = true);
  // The game's teleports of its static bodies since the copy or the last look (scripted hazards put somewhere new
  // each frame) are taken up from `from`, the world the copy was made from: the next step starts by putting the
  // copies there, as the game's own step does. Call it right after the game's step (untimed); the walk reads the
  // game's bodies, never the copy's.
  void follow(const b2World& from);
  // One step as the game takes it (8 velocity and 3 position iterations), the teleports taken up first; returns its
  // wall time in nanoseconds.
  long long step(float dt);
  int bodies() const { return world_->GetBodyCount(); }

 private:
  std::unique_ptr<b2World> world_;
  // Every body of the copy in creation order, with the transform its original had when last looked at.
  struct Twin {
    b2Body* copy = nullptr;
    b2Transform seen;
  };
  std::vector<Twin> twins_;
  struct Move {
    b2Body* body;
    b2Vec2 p;
    float angle;
  };
  std::vector<Move> moves_;
  std::vector<const b2Body*> scratch_;
};

}  // namespace bench
