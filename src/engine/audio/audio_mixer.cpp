#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

void AudioMixer::setVolumeDb(MixGroup g, float db) {
  if (std::isnan(db)) db = kMuteDb;
  // Channel volume cannot amplify, so 0 dB (full volume) is the ceiling.
  db_[size_t(g)] = std::clamp(db, kMuteDb, 0.0f);
  if (onChange) onChange();
}

bool AudioMixer::setParameter(MixGroup g, std::string_view name, float value) {
  if (name != "volume") return false;
  setVolumeDb(g, value);
  return true;
}

bool AudioMixer::getParameter(MixGroup g, std::string_view name, float& value) const {
  if (name != "volume") return false;
  value = volumeDb(g);
  return true;
}

}  // namespace ke
