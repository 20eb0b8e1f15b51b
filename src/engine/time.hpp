#pragma once
// Game time. Kept in integer nanoseconds so waits land on the frame they should; floats are views.
#include <cstdint>

namespace ke {

struct Time {
  static constexpr int64_t kNs = 1000000000;
  int64_t fixedStepNs = 20000000;  // 0.02 s physics step
  int maxStepsPerFrame = 8;        // cap so a long frame cannot spiral

  float timeScale = 1.0f;
  int64_t frame = 0;
  int64_t scaledNs = 0;    // scaled game time since start
  int64_t realNs = 0;      // real (unscaled) time since start
  int64_t deltaNs = 0;     // this frame, scaled
  int64_t realDeltaNs = 0; // this frame, unscaled
  int64_t fixedAccNs = 0;
  int64_t fixedSteps = 0;  // physics steps since start

  float deltaTime() const { return float(double(deltaNs) / kNs); }
  float unscaledDeltaTime() const { return float(double(realDeltaNs) / kNs); }
  float time() const { return float(double(scaledNs) / kNs); }
  float unscaledTime() const { return float(double(realNs) / kNs); }
  float fixedDeltaTime() const { return float(double(fixedStepNs) / kNs); }
  static int64_t toNs(double seconds) { return int64_t(seconds * double(kNs) + (seconds >= 0 ? 0.5 : -0.5)); }
};

// Frames of 1/fps seconds in whole nanoseconds that add up to exact seconds: frame k lasts
// floor((k+1)/fps s) - floor(k/fps s). The driver, the level checker and the game tests all step time this way,
// so a run replays the same through any of them.
class FrameClock {
 public:
  explicit FrameClock(int fps = 60) : fps_(fps < 1 ? 1 : fps) {}
  // The length of the next frame.
  int64_t next() {
    const int64_t a = (k_ * Time::kNs) / fps_, b = ((k_ + 1) * Time::kNs) / fps_;
    ++k_;
    return b - a;
  }
  int fps() const { return fps_; }
  int64_t frames() const { return k_; }

 private:
  int fps_;
  int64_t k_ = 0;
};

}  // namespace ke
