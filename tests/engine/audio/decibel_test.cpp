/*
 * Checks the conversion between decibels and linear gain, and the mixer that keeps one decibel
 * volume per group. Both treat -80 dB as a mute floor where the gain is exactly zero.
 */
#include "engine/audio/decibel.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.hpp"

namespace ke {
namespace {

TEST(Decibel, GainTable) {
  struct Row {
    float db, gain;
  };
  const Row rows[] = {{0, 1.0f},       {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f},
                      {-79.9f, 1.012e-4f}, {-80, 0.0f},  {-120, 0.0f}, {6.0206f, 2.0f}};
  // The margin is relative, plus a tiny absolute part for the rows whose gain is 0. The rows at
  // -79.9 and -80 show the step at the floor, from about 0.0001 straight to 0.
  for (const Row& r : rows) EXPECT_NEAR(dbToGain(r.db), r.gain, r.gain * 1e-3f + 1e-7f) << r.db << " dB";
  EXPECT_EQ(dbToGain(NAN), 0.0f);
}

TEST(Decibel, GainToDbInvertsAboveTheMuteFloor) {
  for (float db : {0.0f, -3.0f, -12.5f, -60.0f}) EXPECT_NEAR(gainToDb(dbToGain(db)), db, 1e-3f);
  EXPECT_EQ(gainToDb(0), kMuteDb);
  EXPECT_EQ(gainToDb(-1), kMuteDb);
}

TEST(AudioMixer, VolumeParameterIsInDecibelsPerGroup) {
  AudioMixer m;
  int changes = 0;
  m.onChange = [&] { ++changes; };
  EXPECT_FLOAT_EQ(m.gain(MixGroup::Sfx), 1.0f);
  EXPECT_TRUE(m.setParameter(MixGroup::Sfx, "volume", -80));
  EXPECT_EQ(m.gain(MixGroup::Sfx), 0.0f);
  EXPECT_FLOAT_EQ(m.gain(MixGroup::Music), 1.0f);  // the other group is untouched
  float v = 1;
  EXPECT_TRUE(m.getParameter(MixGroup::Sfx, "volume", v));
  EXPECT_EQ(v, -80.0f);
  EXPECT_FALSE(m.setParameter(MixGroup::Music, "pitch", 3));
  EXPECT_FALSE(m.getParameter(MixGroup::Music, "pitch", v));
  // One successful set so far: the rejected "pitch" and the reads do not notify.
  EXPECT_EQ(changes, 1);
  // A channel cannot amplify: volumes clamp to 0 dB, and below the floor to the floor.
  m.setVolumeDb(MixGroup::Music, 12);
  EXPECT_EQ(m.volumeDb(MixGroup::Music), 0.0f);
  m.setVolumeDb(MixGroup::Music, -200);
  EXPECT_EQ(m.volumeDb(MixGroup::Music), kMuteDb);
}

}  // namespace
}  // namespace ke
