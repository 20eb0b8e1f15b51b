/*
 * Plays one named sound and keeps its own clock, taken from real time, to tell what is playing.
 * play resolves the clip and channel, then restarts clock and channel together; pause and unPause
 * hold and continue both. update follows volume changes, ends one-shots whose length has passed
 * and starts late loops. isPlaying and time rest on the clock and never ask the channel.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"

namespace ke {

void AudioSource::schema(Schema& s) {
  KE_FIELDS(s, clip, volume, loop, playOnAwake, mixer)
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop)
      .method("pause", &AudioSource::pause)
      .method("unPause", &AudioSource::unPause);
}

int64_t AudioSource::now() const { return engine().time().realNs; }

int64_t AudioSource::elapsedNs() const {
  if (!playing_) return 0;
  // Played at 10 s, paused at 12 and resumed at 20, it gives 2 + 1 = 3 s at 21.
  return elapsedBeforeNs_ + (paused_ ? 0 : now() - runningSinceNs_);
}

bool AudioSource::resolve() {
  AudioModule* m = engine().module<AudioModule>();
  if (!m) {
    if (!warnedNoModule_) engine().log().warn("AudioSource on \"" + gameObject().path() + "\": no audio module");
    warnedNoModule_ = true;
    return false;
  }
  // An unknown name is remembered too, so it is logged once and not looked up again until clip
  // changes.
  if (!resolved_ || resolvedName_ != clip) {
    resolved_ = true;
    resolvedName_ = clip;
    info_ = m->clip(clip);
    seconds_ = info_.seconds;
    if (!info_) engine().log().warn("AudioSource on \"" + gameObject().path() + "\": no sound named \"" + clip + "\"");
  }
  if (!info_) return false;
  if (!hasChannel_ || channelGroup_ != mixer) {
    channel_ = m->newChannel(mixer);
    channelGroup_ = mixer;
    hasChannel_ = true;
  }
  return true;
}

void AudioSource::play() {
  if (!resolve()) {
    // Ends whatever played before, so a failed play does not leave the old sound running.
    stop();
    return;
  }
  playing_ = true;
  paused_ = false;
  elapsedBeforeNs_ = 0;
  runningSinceNs_ = now();
  appliedVolume_ = volume;
  // Asked for afresh, because info_ may date from before the worker had made the chunk.
  info_.chunk = engine().module<AudioModule>()->chunk(info_.id);
  channel_.setClip(info_.chunk);
  channel_.setLoop(loop);
  channel_.setVolume(std::clamp(volume, 0.0f, 1.0f));
  channel_.play();
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  channel_.stop();
}

void AudioSource::pause() {
  if (!isPlaying()) return;
  // Taken before paused_ is set, or the time since the last start would be left out.
  elapsedBeforeNs_ = elapsedNs();
  paused_ = true;
  channel_.pause();
}

void AudioSource::unPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  runningSinceNs_ = now();
  channel_.resume();
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_) return false;
  return loop || elapsedNs() < Time::toNs(seconds_);
}

float AudioSource::time() const {
  if (!playing_) return 0;
  double t = double(elapsedNs()) / double(Time::kNs);
  if (seconds_ <= 0) return 0;
  // A 2.5 s loop that has run for 6 s is at 1 s.
  if (loop) return float(std::fmod(t, double(seconds_)));
  return float(std::min(t, double(seconds_)));
}

float AudioSource::effectiveGain() const {
  AudioModule* m = engine().module<AudioModule>();
  float v = std::clamp(volume, 0.0f, 1.0f);
  return m ? v * m->mixer(mixer).gain() : 0.0f;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
  stop();
  channel_ = SoundChannel();
}

void AudioSource::update() {
  // Volume is a plain field that game code sets (a copied bullet's sound at 0.05): follow it while playing.
  if (playing_ && volume != appliedVolume_) {
    appliedVolume_ = volume;
    channel_.setVolume(std::clamp(volume, 0.0f, 1.0f));
  }
  // isPlaying is false for a paused clip too; without the paused_ test a pause would end it here
  // and unPause would do nothing.
  if (playing_ && !loop && !paused_ && !isPlaying()) playing_ = false;
  // Sounds are made on a worker at start-up: a loop asked for before its sound existed starts once it does.
  // (What the game sees, playing and time, never depended on it.)
  if (playing_ && loop && !paused_ && !info_.chunk && hasChannel_)
    if (AudioModule* m = engine().module<AudioModule>(); m && (info_.chunk = m->chunk(info_.id))) {
      // The loop is heard from its beginning, while time() goes on counting from play().
      channel_.setClip(info_.chunk);
      channel_.setLoop(true);
      channel_.setVolume(std::clamp(volume, 0.0f, 1.0f));
      channel_.play();
    }
}

}  // namespace ke
