#pragma once
// Seedable random draws (xoshiro128**): the same seed gives the same game.
#include <cstdint>

namespace ke {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint32_t next();
  // Whole number in [a, b): b is excluded; returns a when b <= a.
  int range(int a, int b);
  // Real number in [a, b]: both ends included.
  float range(float a, float b);
  // Real number in [0, 1).
  float value();

 private:
  uint32_t s_[4];
};

}  // namespace ke
