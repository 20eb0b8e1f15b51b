/*
 * Interpolates between keys in time order; read() does the sorting that the binary search in
 * evaluate() relies on.
 */
#include "hazards/FloatCurve.hpp"

#include <algorithm>

namespace kestrel {

float FloatCurve::evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The end checks above leave t between two keys. With keys (0, 2) and (4, 10), t = 1 gives 2 + 8
  // * 0.25 = 4.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ke::AnimKey& k) { return x < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  return span > 0 ? lo->value + (hi->value - lo->value) * ((t - lo->time) / span) : hi->value;
}

}  // namespace kestrel

namespace ke {
void Codec<kestrel::FloatCurve>::read(const json& j, kestrel::FloatCurve& v, LoadContext& c) {
  Codec<std::vector<AnimKey>>::read(j, v.keys, c);
  // Stable, so keys sharing a time keep their given order.
  std::stable_sort(v.keys.begin(), v.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
}
}  // namespace ke
