#pragma once
// A sound source on a scene object: one synthesised clip, its volume, looping, and its mixer group.
// Scene data: {"type":"AudioSource", "clip":"typing", "volume":0.6, "loop":true, "playOnAwake":false, "mixer":"sfx"}
// Sources keep real time (they go on at time scale 0) and keep it with no device too: isPlaying is true for the clip's
// length after play(), so "play only when not playing" behaves the same with or without sound.
#include <cstdint>
#include <string>

#include "engine/audio/audio_module.hpp"
#include "engine/schema.hpp"

namespace ke {

class AudioSource : public Component {
  KE_COMPONENT(AudioSource, Component)
 public:
  std::string clip;  // a synthesised sound's name ("shoot", "music", "audioMine")
  float volume = 1;  // 0..1, on top of the mixer's volume; changes apply while playing
  bool loop = false;
  bool playOnAwake = true;  // plays each time the source is enabled
  MixGroup mixer = MixGroup::Sfx;

  static void schema(Schema& s);

  // From the start (a playing clip restarts). An unknown clip is logged and nothing plays.
  void play();
  void stop();
  // Holds the clip where it is; unPause goes on from there. isPlaying is false while paused.
  void pause();
  void unPause();
  bool isPlaying() const;
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip (real time), and the clip's length (0 when unknown).
  float time() const;
  float clipLength() const { return seconds_; }
  // The gain this source sounds at: volume times its mixer's gain.
  float effectiveGain() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  int64_t now() const;
  int64_t elapsedNs() const;
  bool resolve();

  SoundChannel channel_;
  MixGroup channelGroup_ = MixGroup::Sfx;
  bool hasChannel_ = false;
  std::string resolvedName_;
  AudioClipInfo info_;
  bool resolved_ = false;
  float seconds_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  int64_t runningSinceNs_ = 0;  // real time when it last started or resumed
  int64_t elapsedBeforeNs_ = 0; // clip time played before that
  float appliedVolume_ = -1;
  bool warnedNoModule_ = false;
};

}  // namespace ke
