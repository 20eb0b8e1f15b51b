/*
 * Renders the synthesized effects and the music loop to sample buffers and checks them by
 * measurement, with no audio device involved. The measure helper reduces one channel to its level
 * and its largest jump between samples; the tests use these to judge loudness, clipping and
 * whether a loop's seam can be heard. The rest compares lengths computed in advance with rendered
 * ones and checks the conversion to 16 bits.
 */
#include "engine/audio/synth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ke {
namespace {

struct Level {
  float peak = 0, rms = 0, maxStep = 0;
  bool finite = true;
};

// Walks one channel of interleaved samples, where frame i of a channel sits at i * channels +
// channel. Non-finite values need their own flag, because std::max(peak, NaN) keeps the old peak
// and would hide them. An empty buffer gives all zeros, without dividing by n.
Level measure(const Pcm& p, int channel = 0) {
  Level l;
  double sum = 0;
  const int n = p.frames();
  for (int i = 0; i < n; ++i) {
    float v = p.samples[size_t(i * p.channels + channel)];
    if (!std::isfinite(v)) l.finite = false;
    l.peak = std::max(l.peak, std::fabs(v));
    sum += double(v) * v;
    if (i > 0) l.maxStep = std::max(l.maxStep, std::fabs(v - p.samples[size_t((i - 1) * p.channels + channel)]));
  }
  l.rms = n ? float(std::sqrt(sum / n)) : 0;
  return l;
}

TEST(Synth, EveryEffectIsAudibleBoundedAndShort) {
  const std::string required[] = {"collide", "shield", "death", "end",   "typing", "item",
                                  "shoot",   "explosion", "laser", "click", "mine", "checkpoint", "spawn", "count"};
  EXPECT_EQ(synth::effectNames().size(), std::size(required));
  for (const std::string& name : required) {
    for (int rate : {22050, 44100, 48000}) {
      Pcm p = synth::renderEffect(name, rate);
      EXPECT_EQ(p.rate, rate);
      EXPECT_EQ(p.channels, 1);
      Level l = measure(p);
      EXPECT_TRUE(l.finite) << name;
      EXPECT_LE(l.peak, 1.0f) << name;
      EXPECT_GT(l.peak, 0.3f) << name;
      EXPECT_GT(l.rms, 0.02f) << name;
      EXPECT_GT(p.seconds(), 0.02f) << name;
      EXPECT_LT(p.seconds(), 2.0f) << name;
    }
  }
  // An unknown name yields an empty buffer, not an error.
  EXPECT_EQ(synth::renderEffect("no such sound", 44100).frames(), 0);
}

// Lengths are answered without rendering (a sound's length is asked for long before the worker has made it):
// they must be exactly what rendering gives, at any rate, including the clamped ones.
TEST(Synth, LengthsKnownWithoutRenderingMatchTheRenderedSounds) {
  // Compared with EXPECT_EQ, not a tolerance, so both paths must round to the same frame count and
  // use the same clamped rate.
  for (std::string_view name : synth::effectNames())
    for (int rate : {1000, 8000, 11025, 22050, 44100, 48000, 96000, 500000})
      EXPECT_EQ(synth::effectSeconds(name, rate), synth::renderEffect(name, rate).seconds()) << name << " at " << rate;
  for (int rate : {8000, 44100, 48000})
    EXPECT_EQ(synth::musicSeconds(rate), synth::renderMusic(rate).seconds()) << rate;
  EXPECT_EQ(synth::effectSeconds("no such sound", 44100), 0.0f);
  EXPECT_EQ(synth::effectSeconds("", 44100), 0.0f);
}

TEST(Synth, OneShotsEndInSilenceSoTheyDoNotClick) {
  for (std::string_view name : synth::effectNames()) {
    if (name == "laser") continue;  // a loop, checked below
    Pcm p = synth::renderEffect(name, 44100);
    EXPECT_LT(std::fabs(p.samples.back()), 0.01f) << name;
  }
}

// A loop repeats without a jump: the step across the seam is no bigger than the biggest step inside.
void expectSeamless(const Pcm& p, const char* what) {
  for (int c = 0; c < p.channels; ++c) {
    Level l = measure(p, c);
    // From the last frame back to the first, the step a listener hears when the loop wraps. The 1%
    // allowance below covers rounding.
    float seam = std::fabs(p.samples[size_t(c)] - p.samples[size_t((p.frames() - 1) * p.channels + c)]);
    EXPECT_LE(seam, l.maxStep * 1.01f) << what << " channel " << c;
  }
}

TEST(Synth, MusicIsAStereoLoopOfWholeBars) {
  // Sixteen beats of 60 / 100 = 0.6 s each make the 9.6 s expected below.
  Pcm m = synth::renderMusic(44100);
  EXPECT_EQ(m.channels, 2);
  // Four bars of four beats at 100 beats a minute.
  EXPECT_NEAR(m.seconds(), 9.6f, 0.001f);
  Level l = measure(m, 0), r = measure(m, 1);
  EXPECT_TRUE(l.finite && r.finite);
  EXPECT_LE(std::max(l.peak, r.peak), 1.0f);
  EXPECT_GT(l.rms, 0.08f);
  EXPECT_GT(r.rms, 0.08f);
  expectSeamless(m, "music");
  expectSeamless(synth::renderEffect("laser", 44100), "laser");
}

TEST(Synth, Pcm16ConversionMapsChannelsAndClips) {
  Pcm mono;
  mono.channels = 1;
  mono.samples = {0.0f, 0.5f, -1.5f, 2.0f};
  // Four mono frames become eight values, each sample written to left and right, so st[2] and
  // st[3] are both the 0.5. Clipping is symmetric: -1.5 gives -32767, not -32768.
  std::vector<int16_t> st = synth::toPcm16(mono, 2);
  ASSERT_EQ(st.size(), 8u);
  EXPECT_EQ(st[2], st[3]);
  EXPECT_EQ(st[2], 16384);
  EXPECT_EQ(st[4], -32767);
  EXPECT_EQ(st[6], 32767);
  Pcm stereo;
  stereo.channels = 2;
  stereo.samples = {1.0f, 0.0f};
  // Going down to one channel averages the pair: (1.0 + 0.0) / 2 = 0.5, which converts to 16384 as
  // above.
  std::vector<int16_t> m = synth::toPcm16(stereo, 1);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], 16384);
}

}  // namespace
}  // namespace ke
