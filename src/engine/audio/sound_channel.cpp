/*
 * Drives one voice of the audio device on behalf of one source. play() keeps the voice number it
 * is given, and later calls act on that voice only while mine() confirms that the device still has
 * it under this owner id. A move hands over voice and id together.
 */
#include "engine/audio/sound_channel.hpp"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_device.hpp"

namespace ke {

SoundChannel::SoundChannel(AudioDevice& device, MixGroup group)
    : device_(&device), group_(group), owner_(device.newOwner()) {}

SoundChannel::~SoundChannel() { stop(); }

// The members already hold their unbound defaults here, so the stop() inside the assignment does
// nothing.
SoundChannel::SoundChannel(SoundChannel&& o) noexcept { *this = std::move(o); }

SoundChannel& SoundChannel::operator=(SoundChannel&& o) noexcept {
  if (this != &o) {
    stop();
    // The source is left unbound with voice -1, so its destructor cannot stop the sound that moved
    // here.
    device_ = std::exchange(o.device_, nullptr);
    group_ = o.group_;
    owner_ = std::exchange(o.owner_, 0);
    clip_ = o.clip_;
    voice_ = std::exchange(o.voice_, -1);
    volume_ = o.volume_;
    loop_ = o.loop_;
  }
  return *this;
}

// The voice is still ours: nobody else started a sound on it since.
bool SoundChannel::mine() const { return device_ && voice_ >= 0 && device_->owns(voice_, owner_); }

void SoundChannel::play() {
  if (!device_) return;
  // Without this a restart could leave the old sound running on a voice no longer remembered here.
  if (mine()) device_->stop(voice_);
  voice_ = device_->play(group_, clip_, loop_, volume_, owner_);
}

void SoundChannel::playOneShot(Mix_Chunk* clip, float volumeScale) {
  if (!device_) return;
  // Owner 0: not tracked, so stop() and isPlaying() only concern the source's own clip.
  device_->play(group_, clip, false, std::clamp(volume_ * volumeScale, 0.0f, 1.0f), 0);
}

void SoundChannel::stop() {
  if (mine()) device_->stop(voice_);
  voice_ = -1;
}

void SoundChannel::pause() {
  if (mine()) device_->pause(voice_);
}

void SoundChannel::resume() {
  if (mine()) device_->resume(voice_);
}

bool SoundChannel::isPlaying() const { return mine() && device_->playing(voice_) && !device_->paused(voice_); }

bool SoundChannel::isPaused() const { return mine() && device_->paused(voice_); }

void SoundChannel::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (mine()) device_->setVoiceVolume(voice_, volume_);
}

}  // namespace ke
