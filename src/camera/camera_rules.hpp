#pragma once
// The arithmetic of the camera rig, the parallax layers and the glitch fades, kept free of the engine so it can be
// checked frame by frame.
#include <optional>

#include "engine/math.hpp"

namespace kestrel::camrules {

// What one edge zone knows this frame: whether the craft is inside, and the velocity of the body it saw last.
struct ZoneView {
  bool in = false;
  std::optional<ke::Vec2> playerVelocity;
};

// Target velocity of the camera from its current velocity and its four edge zones. `followed` is the velocity of the
// body the rig remembers after this frame's zone updates (none before the craft first touched a zone).
// Vertically the camera outruns the craft a little (x1.01 +-1) so the craft slides back toward the middle;
// horizontally it lags in the left zone (x0.9) and leads in the right zone (x1.1).
ke::Vec2 followTarget(ke::Vec2 current, const ZoneView& top, const ZoneView& left, const ZoneView& right,
                      const ZoneView& bottom, std::optional<ke::Vec2> followed);

// One easing of the camera velocity toward the target; the rate is tied to the physics step length.
inline ke::Vec2 followStep(ke::Vec2 current, ke::Vec2 target, float fixedDt) {
  float f = fixedDt * 10.0f;
  if (f > 1.0f) f = 1.0f;
  return current + (target - current) * f;
}

// Frame-stepped glide: step k of n puts the value at target + offset * (1 - k/n), so the last step (k = n-1)
// stops offset/n short of the target.
inline float glideFactor(int k, int n) { return 1.0f - float(k) / float(n); }
inline float glide(float target, float offset, int k, int n) { return target + offset * glideFactor(k, n); }
inline ke::Vec3 glide(ke::Vec3 target, ke::Vec3 offset, int k, int n) { return target + offset * glideFactor(k, n); }

// Parallax drift of a layer at local position `local` for a camera moving at `camVel`: the layer gives way to the
// motion until it is `limdist` or more from the camera, then stays put until reset.
inline ke::Vec3 parallaxDrift(ke::Vec3 local, ke::Vec2 camVel, float dt, float speed, float limdist) {
  if (!(local.length() < limdist)) return local;
  float f = dt * speed;
  if (f > 1.0f) f = 1.0f;
  return local - ke::Vec3(camVel.x, camVel.y, 0) * f;
}

// Glitch strength during a fade in to `target` (k = 0..9) and a fade out from `start`.
inline float glitchFadeIn(float target, int k) { return target * float(k) / 10.0f; }
inline float glitchFadeOut(float start, int k) { return start - start * float(k) / 10.0f; }

// The shader's clock: grows with frame time and wraps to 0 once it would pass 100.
inline float advanceTimeX(float timeX, float dt) {
  float t = timeX + dt;
  return t > 100.0f ? 0.0f : t;
}

}  // namespace kestrel::camrules
