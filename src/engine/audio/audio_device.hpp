#pragma once
// The sound output (SDL2_mixer). Without a device it logs one line and runs silent: every call is a no-op.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_mixer.hpp"

struct Mix_Chunk;

namespace ke {

class Log;

class AudioDevice {
 public:
  struct Options {
    int frequency = 44100;
    int channels = 2;
    int chunkSize = 1024;
    int mixChannels = 24;    // voices in all
    int musicChannels = 2;   // reserved for the music group; the rest play effects
  };

  // `log` may be null. Opens at once; check active().
  explicit AudioDevice(Log* log);
  AudioDevice(Log* log, Options opts);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool active() const { return open_; }
  int frequency() const { return freq_; }
  int outputChannels() const { return outChannels_; }
  int voiceCount() const { return int(voices_.size()); }

  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

  // Voices, used by SoundChannel. A voice belongs to the owner token that last started it.
  uint64_t newOwner() { return ++lastOwner_; }
  // Starts chunk on a free voice of the group (or the oldest one); returns the voice or -1.
  int play(MixGroup g, Mix_Chunk* chunk, bool loop, float volume, uint64_t owner);
  bool owns(int voice, uint64_t owner) const;
  bool playing(int voice) const;  // sounding or paused
  bool paused(int voice) const;
  void stop(int voice);
  void pause(int voice);
  void resume(int voice);
  void setVoiceVolume(int voice, float volume);
  // Whole groups (the pause menu holds every effect).
  void pauseGroup(MixGroup g);
  void resumeGroup(MixGroup g);
  void stopAll();
  // The whole output silenced (the window in the background); voices keep their own paused or playing state.
  void suspend(bool held);

 private:
  struct Voice {
    MixGroup group = MixGroup::Sfx;
    uint64_t owner = 0;
    float volume = 1;
  };
  void open(const Options& opts);
  void applyVolume(int voice);
  void applyAll();
  bool valid(int voice) const { return open_ && voice >= 0 && voice < int(voices_.size()); }

  Log* log_;
  bool open_ = false;
  bool sdlAudioInit_ = false;
  int freq_ = 0, outChannels_ = 0;
  uint64_t lastOwner_ = 0;
  std::vector<Voice> voices_;
  AudioMixer mixer_;
};

}  // namespace ke
