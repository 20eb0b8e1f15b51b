#pragma once
// A pulsing blob: swells slowly to `max`, shrinks five times faster to `min`, rests a random time, and again.
// The craft bumping into its (solid) collider is pushed away from its centre, at most once every 0.1 s. The whole
// cycle runs on physics steps.
#include <vector>

#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class blobScript : public ke::Component {
  KE_COMPONENT(blobScript, ke::Component)
 public:
  std::vector<int> FromTo;         // rest time between pulses, seconds, drawn between the two entries
  float speed = 1;                // swell rate (interpolation factor per second); the shrink uses 5 x speed
  float min = 0;                  // rest size (x and y scale)
  float max = 0;                  // full size
  float edgeSensibility = 0;      // a size this close to its target counts as reached
  float force = 0;                // strength of the push on the craft
  bool cool = false;              // set for 0.1 s after a push (private in play)

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, FromTo, speed, min, max, edgeSensibility, force, cool);
  }
  std::string validate() const override;

  void start() override { startSequence(cycle(), "cycle"); }
  void onCollisionEnter(const ke::Collision2D& c) override;

  // Public so tests and the driver can name them.
  ke::Sequence cycle();
  ke::Sequence decool();

 private:
  void stepScale(float target, float rate);
  ke::Sequence fixedSeconds(float s);  // `s` seconds of physics steps (none for s <= 0)
};

}  // namespace kestrel
