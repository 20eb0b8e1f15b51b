#pragma once
// Sound for the engine: the device (or none), the synthesised sounds by name, and the two mixers ("music", "sfx")
// with their "volume" parameter in decibels.
//   engine.addModule(std::make_unique<ke::AudioModule>(engine));            // at set-up, before scenes load
//   engine.module<ke::AudioModule>()->mixer("sfx").setFloat("volume", -80);  // mutes every effect
// Headless engines get no device by default: sources stay silent but keep time (isPlaying lasts the clip's length).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/named_enum.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/sound_bank.hpp"
#include "engine/audio/sound_channel.hpp"
#include "engine/module.hpp"

struct Mix_Chunk;

namespace ke {

class AudioDevice;
class Engine;

template <>
struct EnumWords<MixGroup> {
  static constexpr EnumWord<MixGroup> words[] = {{"sfx", MixGroup::Sfx}, {"music", MixGroup::Music}};
};

// One mixer's named parameters, as a handle (cheap to copy; valid while the module lives).
class MixerParams {
 public:
  MixerParams() = default;
  MixerParams(AudioMixer* m, MixGroup g) : mixer_(m), group_(g) {}
  bool valid() const { return mixer_ != nullptr; }
  // "volume" in dB (-80 and below mutes, 0 is unity, louder is held at unity). False for an unknown name.
  bool setFloat(std::string_view name, float value);
  bool getFloat(std::string_view name, float& value) const;
  // Linear gain the mixer applies now (0..1).
  float gain() const { return mixer_ ? mixer_->gain(group_) : 0.0f; }
  MixGroup group() const { return group_; }

 private:
  AudioMixer* mixer_ = nullptr;
  MixGroup group_ = MixGroup::Sfx;
};

// A sound as sources play it: its id in the bank, the chunk to mix (null when silent or not made yet) and its length.
struct AudioClipInfo {
  SoundId id = kNoSound;
  Mix_Chunk* chunk = nullptr;
  float seconds = 0;
  explicit operator bool() const { return id != kNoSound; }
};

class AudioModule : public Module {
 public:
  struct Options {
    bool openDevice = true;  // false: silent, no device is opened
  };
  // Opens the device unless the engine is headless.
  explicit AudioModule(Engine& engine);
  AudioModule(Engine& engine, Options opts);
  ~AudioModule() override;

  bool deviceActive() const;
  AudioDevice* device() { return device_.get(); }

  // "music" or "sfx"; an invalid handle for any other name.
  MixerParams mixer(std::string_view name);
  MixerParams mixer(MixGroup g) { return MixerParams(&mixers(), g); }
  AudioMixer& mixers();

  // A sound by name ("shoot", "music", "audioMine"); an empty info when unknown. Resolve when a source plays, not per
  // frame; lengths are measured once per name.
  AudioClipInfo clip(std::string_view name);
  // The chunk to mix for a sound; null while it is still being made (or with no device).
  Mix_Chunk* chunk(SoundId id) const;
  // A channel of the group on the device (an unbound, silent one without a device).
  SoundChannel newChannel(MixGroup g);

 private:
  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<SoundBank> bank_;
  AudioMixer silentMixer_;  // used when there is no device
  struct Measured {
    std::string name;
    AudioClipInfo info;
  };
  std::vector<Measured> measured_;
};

}  // namespace ke
