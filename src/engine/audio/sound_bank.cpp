#include "engine/audio/sound_bank.hpp"

#include <SDL_mixer.h>

#include "engine/audio/audio_device.hpp"
#include "engine/audio/synth.hpp"

namespace ke {

namespace {

struct Alias {
  std::string_view alias, name;
};
// Resource names used by scenes for sounds that are synthesised under another name.
constexpr Alias kAliases[] = {{"audioMine", "mine"}, {"shieldWin", "shield"}};

}  // namespace

SoundBank::SoundBank(AudioDevice& device) {
  const bool live = device.active();
  const int rate = live ? device.frequency() : 44100;
  const int channels = live ? device.outputChannels() : 2;
  auto add = [&](std::string_view name, const Pcm& pcm) {
    Sound s;
    s.name = std::string(name);
    s.seconds = pcm.seconds();
    if (live) {
      s.pcm = synth::toPcm16(pcm, channels);
      s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()), Uint32(s.pcm.size() * sizeof(int16_t)));
    }
    sounds_.push_back(std::move(s));
  };
  sounds_.reserve(synth::effectNames().size() + 1);
  for (std::string_view n : synth::effectNames()) {
    if (live) add(n, synth::renderEffect(n, rate));
    else sounds_.push_back(Sound{std::string(n), {}, nullptr, 0});
  }
  if (live) add("music", synth::renderMusic(rate));
  else sounds_.push_back(Sound{"music", {}, nullptr, 0});
}

SoundBank::~SoundBank() {
  // Mix_FreeChunk halts any voice still playing it; the samples are ours and go with the vector.
  for (Sound& s : sounds_)
    if (s.chunk) Mix_FreeChunk(s.chunk);
}

SoundId SoundBank::find(std::string_view name) const {
  for (const Alias& a : kAliases)
    if (a.alias == name) name = a.name;
  for (size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) return SoundId(i);
  return kNoSound;
}

Mix_Chunk* SoundBank::chunk(SoundId id) const {
  return id >= 0 && size_t(id) < sounds_.size() ? sounds_[size_t(id)].chunk : nullptr;
}

float SoundBank::seconds(SoundId id) const {
  return id >= 0 && size_t(id) < sounds_.size() ? sounds_[size_t(id)].seconds : 0.0f;
}

}  // namespace ke
