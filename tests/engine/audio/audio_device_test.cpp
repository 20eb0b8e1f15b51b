/*
 * Drives the audio classes through real SDL devices, choosing the SDL driver by environment
 * variable for each case. A missing driver gives silence, the dummy driver plays without hardware,
 * and the disk driver writes the mix to a file that can be measured. Each test sets the driver
 * first, since SDL reads it when the device opens, then builds an AudioDevice, a SoundBank that
 * renders on a worker, and SoundChannels that play the bank's chunks. Waiting on the bank comes
 * before using a chunk wherever a sound must really be heard.
 */
#include "engine/audio/audio_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio/synth.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/audio/sound_channel.hpp"
#include "engine/audio/sound_bank.hpp"
#include "engine/log.hpp"

namespace ke {
namespace {

// Sets an environment variable for one scope.
class EnvScope {
 public:
  // Keeps the name as a bare pointer, so it must outlive the scope; the callers pass literals. The
  // old value is copied into a string before setenv, which may invalidate what getenv returned.
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value, 1);
  }
  ~EnvScope() {
    // A variable that was not set before is removed again, not left as an empty string, which SDL
    // could read differently.
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL audio is shared by the whole process, so a device opened elsewhere would make the driver
    // chosen here meaningless. Skipping in SetUp also keeps the test body from running.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already started elsewhere in this process";
    log.echo = false;
  }
  // As a fixture member it outlives the devices, which are locals of the test bodies and hold its
  // address.
  Log log;
};

TEST_F(AudioDeviceTest, WithoutADeviceItLogsOneLineAndEveryCallIsANoOp) {
  EnvScope driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioDevice dev(&log);
  EXPECT_FALSE(dev.active());
  // Draining here empties the list, so the last check of this test sees just the lines logged by
  // the calls in between.
  auto lines = log.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("running silent"), std::string::npos);

  SoundBank bank(dev);
  SoundId shoot = bank.find("shoot");
  // Names still resolve to ids without a device; it is the chunk that stays null, and the source
  // has to accept that null clip.
  EXPECT_NE(shoot, kNoSound);
  EXPECT_EQ(bank.chunk(shoot), nullptr);
  SoundChannel src(dev, MixGroup::Sfx);
  src.setClip(bank.chunk(shoot));
  src.play();
  src.pause();
  src.resume();
  EXPECT_FALSE(src.isPlaying());
  src.stop();
  EXPECT_TRUE(dev.mixer().setParameter(MixGroup::Music, "volume", -80));  // settings still remembered
  EXPECT_EQ(dev.mixer().volumeDb(MixGroup::Music), -80.0f);
  EXPECT_TRUE(log.drain().empty());
}

TEST_F(AudioDeviceTest, SourcesPlayPauseResumeStopAndLoop) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  AudioDevice dev(&log);
  ASSERT_TRUE(dev.active()) << (log.all().empty() ? "" : log.all().back());
  SoundBank bank(dev);
  // Chunks come from the worker, so without this wait the lookups below could still find null.
  bank.waitAll();
  ASSERT_NE(bank.chunk(bank.find("explosion")), nullptr);
  EXPECT_EQ(bank.find("audioMine"), bank.find("mine"));
  EXPECT_NE(bank.chunk(bank.find("music")), nullptr);
  EXPECT_EQ(bank.find("nothing"), kNoSound);

  SoundChannel boom(dev, MixGroup::Sfx);
  boom.setClip(bank.chunk(bank.find("explosion")));
  EXPECT_FALSE(boom.isPlaying());
  boom.play();
  EXPECT_TRUE(boom.isPlaying());
  boom.pause();
  EXPECT_FALSE(boom.isPlaying());
  EXPECT_TRUE(boom.isPaused());
  boom.resume();
  EXPECT_TRUE(boom.isPlaying());
  boom.stop();
  EXPECT_FALSE(boom.isPlaying());

  // A 40 ms blip: the plain one ends, the looping one keeps going.
  Mix_Chunk* blip = bank.chunk(bank.find("typing"));
  SoundChannel once(dev, MixGroup::Sfx), looped(dev, MixGroup::Sfx);
  once.setClip(blip);
  looped.setClip(blip);
  looped.setLoop(true);
  once.play();
  looped.play();
  // Ten times the length of the blip, which leaves a slow machine room to finish the plain one.
  SDL_Delay(400);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
}

// Sounds are made on a worker: names and lengths answer at once and match the rendered sounds, chunks come.
TEST_F(AudioDeviceTest, SoundsAreMadeOffTheGameThreadWithTheirLengthsKnownAtOnce) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  AudioDevice dev(&log);
  ASSERT_TRUE(dev.active());
  SoundBank bank(dev);
  const SoundId music = bank.find("music");
  EXPECT_EQ(bank.seconds(music), synth::renderMusic(dev.frequency()).seconds());
  EXPECT_EQ(bank.seconds(bank.find("explosion")), synth::renderEffect("explosion", dev.frequency()).seconds());
  bank.waitAll();
  for (SoundId id = 0; id < SoundId(bank.size()); ++id) EXPECT_NE(bank.chunk(id), nullptr) << id;
  EXPECT_EQ(synth::musicSeconds(8000), synth::renderMusic(8000).seconds());
}

TEST_F(AudioDeviceTest, GroupVolumeInDecibelsScalesEveryVoiceOfTheGroup) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  AudioDevice dev(&log);
  ASSERT_TRUE(dev.active());
  SoundBank bank(dev);
  bank.waitAll();
  SoundChannel music(dev, MixGroup::Music), fx(dev, MixGroup::Sfx);
  music.setClip(bank.chunk(bank.find("music")));
  music.setLoop(true);
  fx.setClip(bank.chunk(bank.find("laser")));
  fx.setLoop(true);
  fx.setVolume(0.5f);
  music.play();
  fx.play();
  // Returns the SDL volume, 0 to 128, of the first playing voice in a group, or -1 if none plays.
  // Group 0 is music on voices 0 and 1, group 1 is effects on voice 2 and up, so the ranges must
  // follow the device's default split. Passing -1 to Mix_Volume queries the volume without
  // changing it.
  auto volumeOf = [&](int group) {
    for (int v = 0; v < dev.voiceCount(); ++v)
      if (Mix_Playing(v) && Mix_GroupCount(group) > 0) {
        // The voice of this group that plays.
        int first = group == 0 ? 0 : 2;
        int last = group == 0 ? 1 : dev.voiceCount() - 1;
        if (v >= first && v <= last) return Mix_Volume(v, -1);
      }
    return -1;
  };
  EXPECT_EQ(volumeOf(0), MIX_MAX_VOLUME);
  EXPECT_EQ(volumeOf(1), 64);
  dev.mixer().setParameter(MixGroup::Sfx, "volume", -6.0206f);
  // The source's own volume and the group gain multiply: 128 * 0.5 * 0.5 = 32. The voice is
  // already playing, so the change has to reach it without another play().
  EXPECT_EQ(volumeOf(1), 32);
  EXPECT_EQ(volumeOf(0), MIX_MAX_VOLUME);
  dev.mixer().setParameter(MixGroup::Music, "volume", -80);
  EXPECT_EQ(volumeOf(0), 0);
  dev.mixer().setParameter(MixGroup::Sfx, "volume", 0);
  // Back at 0 dB the source's own 0.5 is intact, giving 128 * 0.5 = 64 again.
  EXPECT_EQ(volumeOf(1), 64);
}

TEST_F(AudioDeviceTest, AVoiceTakenByAnotherSourceNoLongerCountsAsPlaying) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  AudioDevice::Options opts;
  opts.mixChannels = 3;  // one music voice, two effect voices
  opts.musicChannels = 1;
  AudioDevice dev(&log, opts);
  ASSERT_TRUE(dev.active());
  SoundBank bank(dev);
  bank.waitAll();
  Mix_Chunk* hum = bank.chunk(bank.find("laser"));
  SoundChannel a(dev, MixGroup::Sfx), b(dev, MixGroup::Sfx), c(dev, MixGroup::Sfx);
  // All three loop, so a source that no longer counts as playing has lost its voice and did not
  // just run out.
  for (SoundChannel* s : {&a, &b, &c}) {
    s->setClip(hum);
    s->setLoop(true);
  }
  a.play();
  SDL_Delay(5);  // voices are aged by their start tick
  b.play();
  SDL_Delay(5);
  c.play();  // steals the oldest voice, a's
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  EXPECT_TRUE(c.isPlaying());
  a.stop();  // must not stop c's sound on the shared voice
  EXPECT_TRUE(c.isPlaying());
}

// The disk driver writes the mix to a file: the sound really reaches the output, scaled by the mixer.
float peakThroughDisk(const std::string& file, float sfxDb) {
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope out("SDL_DISKAUDIOFILE", file.c_str());
  // Stays at -1 when the device does not open, which the caller takes as a reason to skip.
  float peak = -1;
  {
    Log log;
    log.echo = false;
    AudioDevice dev(&log);
    if (!dev.active()) return -1;
    SoundBank bank(dev);
    bank.wait(bank.find("laser"));  // that one sound, not the music loop
    dev.mixer().setVolumeDb(MixGroup::Sfx, sfxDb);
    SoundChannel hum(dev, MixGroup::Sfx);
    hum.setClip(bank.chunk(bank.find("laser")));
    hum.setLoop(true);
    hum.play();
    // The disk driver writes in real time: wait for a tenth of a second of mix, however loaded the machine is.
    for (int waited = 0; waited < 5000; waited += 20) {
      SDL_Delay(20);
      std::error_code ec;
      // At 44100 Hz, two channels of 16 bits make 4 bytes a frame, so a tenth of a second is 17640
      // bytes. A failed file_size returns a huge number that would pass the comparison, hence the
      // check of ec after it. The loop gives up after about 5 seconds.
      if (waited >= 300 && std::filesystem::file_size(file, ec) >= 44100 * 4 / 10 && !ec) break;
    }
  }
  // Read only after the block above has destroyed the device, so the file is no longer being
  // written.
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
  for (size_t i = 0; i < bytes.size() / 2; ++i) peak = std::max(peak, std::fabs(float(s[i]) / 32768.0f));
  return peak;
}

TEST_F(AudioDeviceTest, MixReachesTheOutputAttenuatedByTheGroupVolume) {
  // One file per process: parallel test runs must not share it.
  const std::string file = ::testing::TempDir() + "kestrel-audio-mix-" + std::to_string(::getpid()) + ".raw";
  float full = peakThroughDisk(file, 0);
  if (full < 0) GTEST_SKIP() << "no disk audio driver";
  float quiet = peakThroughDisk(file, -20);
  float muted = peakThroughDisk(file, -80);
  EXPECT_GT(full, 0.3f);
  // Comparing the two peaks cancels the sound's own level: -20 dB is a factor of 10^(-20/20) =
  // 0.1. The check on full above also rules out a silent reference.
  EXPECT_NEAR(quiet / full, 0.1f, 0.02f);
  EXPECT_EQ(muted, 0.0f);
}

}  // namespace
}  // namespace ke
