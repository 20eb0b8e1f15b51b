#pragma once
// A sound channel: the low-level player under the "AudioSource" component. It plays one clip (a chunk from
// SoundBank) on a voice of its mixer group, and can stop, pause and resume it. Usage:
//   AudioDevice dev(&log);            SoundBank bank(dev);
//   SoundChannel ch(dev, MixGroup::Sfx);  ch.setClip(bank.chunk(bank.find("shoot")));  ch.play();
//   dev.mixer().setParameter(MixGroup::Sfx, "volume", -80);   // mute every effect
// Everything is a no-op on a silent device (no sound card), so callers never test for one.
#include <cstdint>

#include "engine/audio/audio_mixer.hpp"

struct Mix_Chunk;

namespace ke {

class AudioDevice;

class SoundChannel {
 public:
  SoundChannel() = default;  // unbound: every call is a no-op
  SoundChannel(AudioDevice& device, MixGroup group);
  ~SoundChannel();  // a destroyed source stops its sound
  SoundChannel(SoundChannel&& o) noexcept;
  SoundChannel& operator=(SoundChannel&& o) noexcept;
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;

  void setClip(Mix_Chunk* clip) { clip_ = clip; }
  Mix_Chunk* clip() const { return clip_; }
  // Starts the clip from its beginning (restarting it if it is already playing).
  void play();
  // Plays another clip once on a free voice, alongside the source's own sound.
  void playOneShot(Mix_Chunk* clip, float volumeScale = 1.0f);
  void stop();
  void pause();
  void resume();
  // True while the clip sounds; false when stopped, finished or paused.
  bool isPlaying() const;
  bool isPaused() const;

  // Linear 0..1, on top of the group's mixer volume.
  void setVolume(float v);
  float volume() const { return volume_; }
  void setLoop(bool on) { loop_ = on; }
  bool loop() const { return loop_; }
  MixGroup group() const { return group_; }

 private:
  bool mine() const;
  AudioDevice* device_ = nullptr;
  MixGroup group_ = MixGroup::Sfx;
  uint64_t owner_ = 0;
  Mix_Chunk* clip_ = nullptr;
  int voice_ = -1;
  float volume_ = 1;
  bool loop_ = false;
};

}  // namespace ke
