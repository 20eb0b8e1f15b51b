#pragma once
// Mixer volumes are in decibels: 0 dB is full volume (gain 1), -80 dB and below is silence.
#include <cmath>

namespace ke {

constexpr float kMuteDb = -80.0f;

inline float dbToGain(float db) {
  if (!(db > kMuteDb)) return 0.0f;  // also catches NaN
  return std::pow(10.0f, db / 20.0f);
}

inline float gainToDb(float gain) {
  if (!(gain > 0.0001f)) return kMuteDb;
  return 20.0f * std::log10(gain);
}

}  // namespace ke
