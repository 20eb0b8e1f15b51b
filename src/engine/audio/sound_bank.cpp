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
  for (std::string_view n : synth::effectNames()) {
    sounds_.push_back(std::make_unique<Sound>());
    sounds_.back()->name = std::string(n);
  }
  sounds_.push_back(std::make_unique<Sound>());
  sounds_.back()->name = "music";
  if (!live) {
    for (auto& s : sounds_) s->ready = true;
    return;
  }
  const int rate = device.frequency(), channels = device.outputChannels();
  // Lengths are known without rendering, so asking for one never waits for the worker.
  for (auto& s : sounds_)
    s->seconds = s->name == "music" ? synth::musicSeconds(rate) : synth::effectSeconds(s->name, rate);
  worker_ = std::thread([this, rate, channels] { render(rate, channels); });
}

// The worker: effects first (short, wanted at the first tap), the music loop last.
void SoundBank::render(int rate, int channels) {
  for (auto& s : sounds_) {
    if (stop_) return;
    const Pcm pcm = s->name == "music" ? synth::renderMusic(rate) : synth::renderEffect(s->name, rate);
    s->pcm = synth::toPcm16(pcm, channels);
    s->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s->pcm.data()), Uint32(s->pcm.size() * sizeof(int16_t)));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      s->ready.store(true, std::memory_order_release);
    }
    made_.notify_all();
  }
}

SoundBank::~SoundBank() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  // Mix_FreeChunk halts any voice still playing it; the samples are ours and go with the vector.
  for (auto& s : sounds_)
    if (s->ready && s->chunk) Mix_FreeChunk(s->chunk);
}

SoundId SoundBank::find(std::string_view name) const {
  for (const Alias& a : kAliases)
    if (a.alias == name) name = a.name;
  for (size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i]->name == name) return SoundId(i);
  return kNoSound;
}

Mix_Chunk* SoundBank::chunk(SoundId id) const {
  if (id < 0 || size_t(id) >= sounds_.size()) return nullptr;
  const Sound& s = *sounds_[size_t(id)];
  return s.ready.load(std::memory_order_acquire) ? s.chunk : nullptr;
}

float SoundBank::seconds(SoundId id) const {
  if (id < 0 || size_t(id) >= sounds_.size()) return 0.0f;
  return sounds_[size_t(id)]->seconds;
}

void SoundBank::wait(SoundId id) const {
  if (id < 0 || size_t(id) >= sounds_.size()) return;
  const Sound& s = *sounds_[size_t(id)];
  std::unique_lock<std::mutex> lock(mutex_);
  made_.wait(lock, [&s] { return s.ready.load(std::memory_order_acquire); });
}

void SoundBank::waitAll() const {
  std::unique_lock<std::mutex> lock(mutex_);
  made_.wait(lock, [this] {
    for (const auto& s : sounds_)
      if (!s->ready.load(std::memory_order_acquire)) return false;
    return true;
  });
}

}  // namespace ke
