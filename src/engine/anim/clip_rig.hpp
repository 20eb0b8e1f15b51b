#pragma once
// The run-time side of clips: each curve bound once to the object and property it drives, then sampled every frame
// without lookups; and the walk over the events a step of clip time passed.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/anim_clip.hpp"
#include "engine/handle.hpp"

namespace ke {

class GameObject;
class Log;

// The colour a clip's "alpha" and "color.*" curves drive on an object: its sprite, image or text; null when none.
Color* animatedColorOf(GameObject& o);

class ClipRig {
 public:
  // Prepares the clips and binds their curves to targets below `root`. A missing target is logged once, naming `who`,
  // and its curve is skipped.
  void bind(GameObject& root, std::vector<AnimClip>& clips, Log& log, const std::string& who);
  bool bound() const { return bound_; }
  // Writes the pose of clip `c` at clip time t (already wrapped or clamped into the clip).
  void sample(const std::vector<AnimClip>& clips, int c, float t);
  // Puts back the scene value of every bound property that clip `c` does not animate (c = -1: all of them).
  void restoreOthers(int c);

 private:
  struct Target {
    ObjRef object;
    AnimProperty prop = AnimProperty::PositionX;
    Color* color = nullptr;  // alpha and colour curves
    float initial = 0;       // the value found when binding
    float initialY = 0;      // "scale" drives two values: y's here
  };
  static float read(GameObject& o, const Target& t);
  static void write(GameObject& o, const Target& t, float v);

  bool bound_ = false;
  std::vector<Target> targets_;
  std::vector<std::vector<int>> curveTarget_;   // per clip, per curve: target index or -1
  std::vector<std::vector<uint8_t>> animates_;  // per clip, per target
};

// Clip time to sample at, from the time since the clip started.
inline float clipSampleTime(const AnimClip& clip, double t) {
  double len = clip.duration();
  if (len <= 0) return 0;
  if (!clip.loop) return float(t < len ? t : len);
  return float(std::fmod(t, len));
}

// Calls fire(event) for every event of `clip` whose time the clip passed while its time since start went from t0 to
// t1: events in (t0, t1], plus those at t0 itself when `includeStart` (a clip just begun). Looping clips fire once per
// lap, in time order. Stops as soon as fire returns false.
template <class F>
void forEventsPassed(const AnimClip& clip, double t0, double t1, bool includeStart, F&& fire) {
  const auto& ev = clip.events;
  if (ev.empty() || t1 < t0) return;
  const double len = clip.duration();
  auto window = [&](double a, double b, bool withA) {
    for (const AnimEvent& e : ev) {
      double t = e.time;
      if (t > b) break;
      if (t < a || (t == a && !withA)) continue;
      if (!fire(e)) return false;
    }
    return true;
  };
  if (!clip.loop || len <= 0) {
    double end = len > 0 ? len : 0;
    if (t0 > end || (t0 == end && !includeStart)) return;
    window(t0, t1 < end ? t1 : end, includeStart);
    return;
  }
  // A very long step over a very short lap fires only the last laps: enough for any event to be seen.
  constexpr double kMaxLaps = 16;
  double lap0 = std::floor(t0 / len), lap1 = std::floor(t1 / len);
  bool firstWithStart = includeStart;
  if (lap1 - lap0 > kMaxLaps) {
    lap0 = lap1 - kMaxLaps;
    t0 = lap0 * len;
    firstWithStart = true;
  }
  for (double lap = lap0; lap <= lap1; ++lap) {
    double base = lap * len;
    double a = lap == lap0 ? t0 - base : 0;
    double b = lap == lap1 ? t1 - base : len;
    bool withA = lap == lap0 ? firstWithStart : true;
    if (!window(a, b, withA)) return;
  }
}

}  // namespace ke
