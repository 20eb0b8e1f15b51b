#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include "../anim/anim_test_engine.hpp"
#include "engine/audio/audio_module.hpp"

namespace ke {
namespace {

constexpr const char* kFixture = "engine/audio/source_fixture";

struct Sounds {
  testing::FixtureEngine e{kFixture};
  AudioModule* audio = nullptr;
  explicit Sounds(bool device = false) {
    audio = &e->addModule(std::make_unique<AudioModule>(*e, AudioModule::Options{device}));
    EXPECT_TRUE(e->loadSceneNow("AudioSources"));
  }
  AudioSource& src(const char* n) { return *e->world().find(n)->get<AudioSource>(); }
};

TEST(AudioModule, MixerDecibelsSetTheGainOfEverySourceInTheirGroup) {
  struct Case {
    float sfxDb, musicDb;
    float sfxGain, musicGain;
  };
  const Case cases[] = {
      {0, 0, 1, 1},
      {-6.0206f, 0, 0.5f, 1},  // -6 dB is half the amplitude
      {-20, -40, 0.1f, 0.01f},
      {-80, 0, 0, 1},  // the options screen's mute, one group only
      {12, -80, 1, 0},  // never louder than unity
  };
  Sounds s;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sfxDb) + " dB");
    EXPECT_TRUE(s.audio->mixer("sfx").setFloat("volume", c.sfxDb));
    EXPECT_TRUE(s.audio->mixer("music").setFloat("volume", c.musicDb));
    EXPECT_NEAR(s.audio->mixer("sfx").gain(), c.sfxGain, 1e-4f);
    EXPECT_NEAR(s.audio->mixer(MixGroup::Music).gain(), c.musicGain, 1e-4f);
    // Sources sound at their own volume times their group's gain.
    EXPECT_NEAR(s.src("shot").effectiveGain(), c.sfxGain, 1e-4f);
    EXPECT_NEAR(s.src("typing").effectiveGain(), 0.5f * c.sfxGain, 1e-4f);
    EXPECT_NEAR(s.src("music").effectiveGain(), 0.5f * c.musicGain, 1e-4f);
  }
  float db = 1;
  EXPECT_TRUE(s.audio->mixer("sfx").getFloat("volume", db));
  EXPECT_FLOAT_EQ(db, 0);  // as held
  EXPECT_FALSE(s.audio->mixer("sfx").setFloat("pitch", 1));
  EXPECT_FALSE(s.audio->mixer("voices").valid());
  EXPECT_FALSE(s.audio->mixer("voices").setFloat("volume", 0));
}

TEST(AudioSource, WithoutADeviceIsPlayingLastsTheClipInRealTime) {
  Sounds s;
  AudioSource& shot = s.src("shot");  // 0.16 s, played on awake
  EXPECT_TRUE(shot.isPlaying());
  EXPECT_NEAR(shot.clipLength(), 0.16f, 1e-3f);
  s.e->time().timeScale = 0;  // sound keeps real time
  s.e.run(1, 0.1);
  EXPECT_TRUE(shot.isPlaying());
  s.e.run(1, 0.1);
  EXPECT_FALSE(shot.isPlaying());

  // "Play only when not playing": the typing clip (0.04 s) restarts each time it ends.
  AudioSource& typing = s.src("typing");
  int starts = 0;
  for (int i = 0; i < 10; ++i) {
    if (!typing.isPlaying()) {
      typing.play();
      ++starts;
    }
    s.e.run(1, 0.025);
  }
  EXPECT_EQ(starts, 5);

  EXPECT_NEAR(s.src("mine").clipLength(), 0.0f, 1e-6f);  // not resolved before it plays
  s.src("mine").play();
  EXPECT_NEAR(s.src("mine").clipLength(), 1.05f, 1e-3f);  // "audioMine" is the mine sound
}

TEST(AudioSource, PauseHoldsTheClipAndStopEndsIt) {
  Sounds s;
  AudioSource& mine = s.src("mine");  // 1.05 s
  mine.play();
  s.e.run(1, 0.5);
  mine.pause();
  EXPECT_FALSE(mine.isPlaying());
  EXPECT_TRUE(mine.isPaused());
  s.e.run(4, 0.5);  // paused time does not count
  EXPECT_NEAR(mine.time(), 0.5f, 1e-4f);
  mine.unPause();
  EXPECT_TRUE(mine.isPlaying());
  s.e.run(1, 0.5);
  EXPECT_TRUE(mine.isPlaying());
  s.e.run(1, 0.1);
  EXPECT_FALSE(mine.isPlaying());

  AudioSource& music = s.src("music");
  EXPECT_FALSE(music.isPlaying());  // not played on awake
  music.play();
  s.e.run(30, 1.0);  // loops on past its length
  EXPECT_TRUE(music.isPlaying());
  music.stop();
  EXPECT_FALSE(music.isPlaying());
  music.unPause();  // nothing to resume
  EXPECT_FALSE(music.isPlaying());
}

TEST(AudioSource, DeactivatingStopsAndReactivatingPlaysOnAwakeAgain) {
  Sounds s;
  GameObject* o = s.e->world().find("shot");
  AudioSource& shot = *o->get<AudioSource>();
  s.e.run(1, 0.5);
  EXPECT_FALSE(shot.isPlaying());
  o->setActive(false);
  o->setActive(true);
  EXPECT_TRUE(shot.isPlaying());
  shot.play();
  o->setActive(false);
  EXPECT_FALSE(shot.isPlaying());
}

TEST(AudioSource, BadNamesAreReported) {
  Sounds s;
  s.src("broken").play();
  EXPECT_FALSE(s.src("broken").isPlaying());
  EXPECT_EQ(s.e.logged("AudioSource on \"broken\": no sound named \"nope\""), 1);

  testing::FixtureEngine e(kFixture);
  EXPECT_FALSE(e->loadSceneNow("AudioBadMixer"));
  EXPECT_EQ(e.logged("AudioBadMixer.json: /objects/0/components/0/mixer: expected one of \"sfx\", \"music\""), 1);
}

// With a device (the dummy driver under test) the same state holds while the mixer really plays.
TEST(AudioSource, KeepsTheSameStateWithADevice) {
  Sounds s(true);
  if (!s.audio->deviceActive()) GTEST_SKIP() << "no audio device";
  AudioSource& shot = s.src("shot");
  EXPECT_TRUE(shot.isPlaying());
  EXPECT_NEAR(shot.clipLength(), 0.16f, 1e-3f);
  s.src("music").play();
  s.e.run(2, 0.1);
  EXPECT_FALSE(shot.isPlaying());
  EXPECT_TRUE(s.src("music").isPlaying());
  s.src("music").volume = 0.2f;  // followed while playing
  s.e.run(1, 0.1);
  EXPECT_NEAR(s.src("music").effectiveGain(), 0.2f, 1e-6f);
}

}  // namespace
}  // namespace ke
