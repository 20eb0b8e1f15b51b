/*
 * Plays sound chunks on SDL_mixer channels. A voice number is both the mixer channel and the index
 * in voices_, which keeps the channel's group, owner and own volume. A voice sounds at its own
 * volume times its group's gain, applied again when either changes. If opening fails, open_ stays
 * false, and valid() or a direct test of open_ turns the calls into no-ops.
 */
#include "engine/audio/audio_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.hpp"

namespace ke {

AudioDevice::AudioDevice(Log* log) : AudioDevice(log, Options{}) {}

AudioDevice::AudioDevice(Log* log, Options opts) : log_(log) {
  mixer_.onChange = [this] { applyAll(); };
  open(opts);
}

void AudioDevice::open(const Options& opts) {
  auto silent = [this](const std::string& why) {
    std::string line = "audio: no sound device (" + why + "); running silent";
    if (log_) log_->warn(line);
    else SDL_Log("%s", line.c_str());
  };
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      silent(SDL_GetError());
      return;
    }
    // Remembered so that the subsystem is shut down only by the device that started it, not under
    // other code using SDL audio.
    sdlAudioInit_ = true;
  }
  if (Mix_OpenAudio(opts.frequency, AUDIO_S16SYS, opts.channels, opts.chunkSize) != 0) {
    // The subsystem stays up until the device goes: quitting it waits for SDL's device watcher (about 0.1 s
    // with ALSA), which would hold up the start of a game that has no sound card.
    silent(Mix_GetError());
    return;
  }
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  // The rate and channel count in use may differ from those asked for, and SoundBank renders for
  // the real ones.
  Mix_QuerySpec(&freq, &fmt, &ch);
  if (fmt != AUDIO_S16SYS) {
    // Our buffers are 16-bit; a device that insists on another format is treated as absent.
    Mix_CloseAudio();
    silent("the device does not take 16-bit samples");
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
    return;
  }
  open_ = true;
  freq_ = freq;
  outChannels_ = ch;
  // At least two voices, so that each group gets one. The defaults give music voices 0 and 1 and
  // effects 2 to 23.
  const int total = std::max(opts.mixChannels, 2);
  const int music = std::clamp(opts.musicChannels, 1, total - 1);
  Mix_AllocateChannels(total);
  Mix_ReserveChannels(music);
  Mix_GroupChannels(0, music - 1, int(MixGroup::Music));
  Mix_GroupChannels(music, total - 1, int(MixGroup::Sfx));
  voices_.assign(size_t(total), Voice{});
  for (int i = 0; i < music; ++i) voices_[size_t(i)].group = MixGroup::Music;
}

AudioDevice::~AudioDevice() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::applyVolume(int v) {
  const Voice& voice = voices_[size_t(v)];
  // With the group at -20 dB the gain is 0.1; a voice at 0.5 then gets 0.05 of 128, which rounds
  // to 6.
  float g = std::clamp(mixer_.gain(voice.group) * voice.volume, 0.0f, 1.0f);
  Mix_Volume(v, int(std::lround(g * MIX_MAX_VOLUME)));
}

void AudioDevice::applyAll() {
  if (!open_) return;
  for (int v = 0; v < int(voices_.size()); ++v) applyVolume(v);
}

int AudioDevice::play(MixGroup g, Mix_Chunk* chunk, bool loop, float volume, uint64_t owner) {
  if (!open_ || !chunk) return -1;
  int v = Mix_GroupAvailable(int(g));
  // With no free voice, the one playing longest in the group is taken over, and its former owner
  // loses it when the token is replaced below.
  if (v < 0) v = Mix_GroupOldest(int(g));
  if (v < 0) return -1;
  Voice& voice = voices_[size_t(v)];
  voice.owner = owner;
  voice.volume = std::clamp(volume, 0.0f, 1.0f);
  // Set before the start, so the chunk does not begin at the level of the voice's last sound.
  applyVolume(v);
  if (Mix_PlayChannel(v, chunk, loop ? -1 : 0) < 0) {
    voice.owner = 0;
    return -1;
  }
  return v;
}

// Token 0 means no owner, and newOwner starts at 1. A voice keeps its token after its sound ends,
// so owning it does not mean it is playing.
bool AudioDevice::owns(int v, uint64_t owner) const { return valid(v) && owner != 0 && voices_[size_t(v)].owner == owner; }
bool AudioDevice::playing(int v) const { return valid(v) && Mix_Playing(v) != 0; }
bool AudioDevice::paused(int v) const { return valid(v) && Mix_Playing(v) != 0 && Mix_Paused(v) != 0; }

void AudioDevice::stop(int v) {
  if (valid(v)) Mix_HaltChannel(v);
}
void AudioDevice::pause(int v) {
  if (valid(v)) Mix_Pause(v);
}
void AudioDevice::resume(int v) {
  if (valid(v)) Mix_Resume(v);
}

void AudioDevice::setVoiceVolume(int v, float volume) {
  if (!valid(v)) return;
  voices_[size_t(v)].volume = std::clamp(volume, 0.0f, 1.0f);
  applyVolume(v);
}

void AudioDevice::pauseGroup(MixGroup g) {
  for (int v = 0; v < int(voices_.size()); ++v)
    if (voices_[size_t(v)].group == g) pause(v);
}

void AudioDevice::resumeGroup(MixGroup g) {
  for (int v = 0; v < int(voices_.size()); ++v)
    if (voices_[size_t(v)].group == g) resume(v);
}

void AudioDevice::suspend(bool held) {
  // The master volume, not pausing voices: the game's own pauses of single voices must stay as they are.
  if (open_) Mix_MasterVolume(held ? 0 : MIX_MAX_VOLUME);
}

void AudioDevice::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

}  // namespace ke
