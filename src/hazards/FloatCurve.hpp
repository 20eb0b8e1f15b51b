#pragma once
// A curve of one variable as scene data: keys [[t, value], ...], linear between keys, the end values outside them.
// Keys are sorted by t when read; no keys at all reads 0 everywhere.
#include <vector>

#include "engine/anim/anim_clip.hpp"
#include "engine/schema.hpp"

namespace kestrel {

struct FloatCurve {
  std::vector<ke::AnimKey> keys;

  bool empty() const { return keys.empty(); }
  float evaluate(float t) const;
};

}  // namespace kestrel

namespace ke {
template <>
struct Codec<kestrel::FloatCurve> {
  static void read(const json& j, kestrel::FloatCurve& v, LoadContext& c);
  static json write(const kestrel::FloatCurve& v, WriteContext& w) { return Codec<std::vector<AnimKey>>::write(v.keys, w); }
};
}  // namespace ke
