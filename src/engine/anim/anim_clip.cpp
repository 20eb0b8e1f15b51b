/*
 * Reads keys, readies clips for playback and samples their curves. prepare() puts keys and events
 * in time order and fixes the duration, and evaluate() relies on that order. findClip turns a name
 * into the index that the players keep.
 */
#include "engine/anim/anim_clip.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

void Codec<AnimKey>::read(const json& j, AnimKey& k, LoadContext& c) {
  float f[2]{0, 0};
  readFloats(j, f, 2, 2, c, "a key [time, value]");
  if (f[0] < 0) c.fail("a key's time cannot be negative");
  k.time = f[0];
  k.value = f[1];
}

float AnimCurve::evaluate(float t) const {
  if (keys.empty()) return 0;
  // These two returns leave t strictly between the first and last key, so the walk below stops at
  // a valid index.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Clips hold a handful of keys: a linear walk beats a binary search here.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const AnimKey& a = keys[i - 1];
  const AnimKey& b = keys[i];
  if (step || property == AnimProperty::Active) return t >= b.time ? b.value : a.value;
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  // Keys [0, 0] and [0.5, 1] at t = 0.2 give 0 + 1 * (0.2 / 0.5) = 0.4.
  return a.value + (b.value - a.value) * ((t - a.time) / span);
}

void AnimClip::prepare() {
  float last = 0;
  for (AnimCurve& cv : curves) {
    std::stable_sort(cv.keys.begin(), cv.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    if (!cv.keys.empty()) last = std::max(last, cv.keys.back().time);
  }
  for (AnimEvent& e : events) {
    // The negated test also turns a NaN time into 0, which a plain `< 0` would let through to the
    // sort.
    if (!(e.time >= 0)) e.time = 0;
    e.id = intern(e.method);
    last = std::max(last, e.time);
  }
  // Events in time order; those at one time keep the order written.
  std::stable_sort(events.begin(), events.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  // A positive length wins even when it is shorter than the last key or event.
  duration_ = length > 0 ? length : last;
  if (!std::isfinite(speed)) speed = 1;
}

int findClip(const std::vector<AnimClip>& clips, std::string_view name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return int(i);
  return -1;
}

}  // namespace ke
