#include "engine/audio/audio_module.hpp"

#include "engine/audio/audio_device.hpp"
#include "engine/audio/synth.hpp"
#include "engine/engine.hpp"

namespace ke {

bool MixerParams::setFloat(std::string_view name, float value) {
  return mixer_ && mixer_->setParameter(group_, name, value);
}

bool MixerParams::getFloat(std::string_view name, float& value) const {
  return mixer_ && mixer_->getParameter(group_, name, value);
}

AudioModule::AudioModule(Engine& engine) : AudioModule(engine, Options{!engine.headless()}) {}

AudioModule::AudioModule(Engine& engine, Options opts) : engine_(engine) {
  if (!opts.openDevice) return;
  device_ = std::make_unique<AudioDevice>(&engine_.log());
  if (device_->active()) bank_ = std::make_unique<SoundBank>(*device_);
}

AudioModule::~AudioModule() {
  // Chunks go before the device that mixes them.
  bank_.reset();
  device_.reset();
}

bool AudioModule::deviceActive() const { return device_ && device_->active(); }

AudioMixer& AudioModule::mixers() { return device_ ? device_->mixer() : silentMixer_; }

MixerParams AudioModule::mixer(std::string_view name) {
  MixGroup g;
  if (!enumFromWord(name, g)) return {};
  return mixer(g);
}

SoundChannel AudioModule::newChannel(MixGroup g) {
  if (!deviceActive()) return SoundChannel();
  return SoundChannel(*device_, g);
}

namespace {

// Scene names of sounds synthesised under another name (as the sound bank knows them).
constexpr std::string_view kAliases[][2] = {{"audioMine", "mine"}, {"shieldWin", "shield"}};

// Length of a synthesised sound without a device: the synthesiser knows it without rendering. Always at one low
// rate, so what a silent run sees never changes.
bool measureSilent(std::string_view name, SoundId& id, float& seconds) {
  for (const auto& a : kAliases)
    if (a[0] == name) name = a[1];
  constexpr int kRate = 8000;
  auto names = synth::effectNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      id = SoundId(i);
      seconds = synth::effectSeconds(name, kRate);
      return true;
    }
  if (name == "music") {
    id = SoundId(names.size());
    seconds = synth::musicSeconds(kRate);
    return true;
  }
  return false;
}

}  // namespace

Mix_Chunk* AudioModule::chunk(SoundId id) const { return bank_ ? bank_->chunk(id) : nullptr; }

AudioClipInfo AudioModule::clip(std::string_view name) {
  for (const Measured& m : measured_)
    if (m.name == name) {
      AudioClipInfo info = m.info;
      info.chunk = chunk(info.id);  // made by now, perhaps
      return info;
    }
  AudioClipInfo info;
  if (bank_) {
    info.id = bank_->find(name);
    info.chunk = bank_->chunk(info.id);
    info.seconds = bank_->seconds(info.id);
  } else if (!measureSilent(name, info.id, info.seconds)) {
    info = AudioClipInfo{};
  }
  measured_.push_back({std::string(name), info});
  return info;
}

}  // namespace ke
