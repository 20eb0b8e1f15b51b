/*
 * Stretches a 64-bit seed into four words of state, then steps that state once per draw; both
 * ranges and value() draw through next(), so adding or reordering calls changes each later result.
 */
#include "engine/random.hpp"

namespace ke {

static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::reseed(uint64_t seed) {
  uint64_t a = splitmix(seed), b = splitmix(seed);
  s_[0] = uint32_t(a); s_[1] = uint32_t(a >> 32); s_[2] = uint32_t(b); s_[3] = uint32_t(b >> 32);
  // An all-zero state would stay zero through each step of next().
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

static inline uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Random::next() {
  uint32_t result = rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0]; s_[3] ^= s_[1]; s_[1] ^= s_[2]; s_[0] ^= s_[3];
  s_[2] ^= t; s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  // Subtracted in 64 bits because the distance can exceed int: -2147483648 to 2147483647 spans
  // 4294967295.
  uint64_t span = uint64_t(int64_t(b) - int64_t(a));
  return int(int64_t(a) + int64_t(uint64_t(next()) % span));
}

float Random::range(float a, float b) {
  // 24 bits over [0, 2^24] inclusive so both ends can come out.
  float t = float(next() % 16777217u) / 16777216.0f;
  return a + (b - a) * t;
}

float Random::value() { return float(next() >> 8) / 16777216.0f; }

}  // namespace ke
