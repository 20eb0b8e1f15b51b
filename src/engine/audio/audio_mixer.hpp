#pragma once
// Mixer groups with a "volume" parameter in decibels (music and sound effects), as the options screen sets them.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/audio/decibel.hpp"

namespace ke {

enum class MixGroup : uint8_t { Music = 0, Sfx = 1 };
constexpr int kMixGroupCount = 2;

class AudioMixer {
 public:
  void setVolumeDb(MixGroup g, float db);
  float volumeDb(MixGroup g) const { return db_[size_t(g)]; }
  float gain(MixGroup g) const { return dbToGain(db_[size_t(g)]); }
  // Named parameters; the only one is "volume" (dB). False for an unknown name.
  bool setParameter(MixGroup g, std::string_view name, float value);
  bool getParameter(MixGroup g, std::string_view name, float& value) const;
  // Called after any change, so the device can reapply channel volumes.
  std::function<void()> onChange;

 private:
  std::array<float, kMixGroupCount> db_{0, 0};
};

}  // namespace ke
