// Rotating, sliding, shuttling, floating and spinning platforms: steps and pauses, spin rate, strokes, shuttle step
// counts and timing, drift around the rest pose.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "hazards/RotatingPlat.hpp"
#include "hazards/cubeDisplace.hpp"
#include "hazards/floating.hpp"
#include "hazards/hazard_fixture.hpp"

using kestrel::RotatingPlat;
using kestrel::test::hazards::HazardScene;

namespace {

// Runs of equal values (to 0.01) in a sampled series: (value, how many samples).
std::vector<std::pair<float, int>> plateaus(const std::vector<float>& v) {
  // Each sample is compared with the first value of the current run, not with its neighbour, so a
  // slow drift opens a new run once it is 0.01 away. For example 90, 90, 180 gives (90, 2), (180,
  // 1).
  std::vector<std::pair<float, int>> out;
  for (float x : v) {
    if (!out.empty() && std::fabs(out.back().first - x) < 0.01f) ++out.back().second;
    else out.push_back({x, 1});
  }
  return out;
}

// The step comes before the reading, so v[0] is the state after one step and the starting pose is
// not in the series.
std::vector<float> sample(HazardScene& s, int steps, auto&& f) {
  std::vector<float> v;
  for (int i = 0; i < steps; ++i) {
    s.steps(1);
    v.push_back(f());
  }
  return v;
}

// Brings an angle into 0 up to but not including 360: -45 becomes 315. The outer fmod is for
// angles of 0 or more, where adding 360 would overshoot.
float wrap(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

}  // namespace

TEST(RotatingPlat, StepsOfNinetyWithPausesFromNoRotation) {
  HazardScene s("platforms");
  // Rounding comes before wrapping, so 359.999 turns into 360 and then 0 instead of forming a run
  // of its own.
  auto v = sample(s, 140, [&] { return wrap(std::round(s.angle("Step90") * 100) / 100); });
  auto p = plateaus(v);
  ASSERT_GE(p.size(), 5u);
  // Placed at 30 degrees, it starts from none: speed 1 reaches each target in one step, then it pauses 0.5 s.
  const float want[] = {90, 180, 270, 0, 90};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(p[size_t(i)].first, want[i], 0.01f) << "step " << i;
  // At 50 steps a second 0.5 s is 25 steps; the upper bound leaves room for the turning step and
  // the timer's rounding.
  for (int i = 1; i < 4; ++i) {
    EXPECT_GE(p[size_t(i)].second, 25) << "a pause of 0.5 s, step " << i;
    EXPECT_LE(p[size_t(i)].second, 28) << "step " << i;
  }
}

TEST(RotatingPlat, ClockwiseIsMinusFortyFiveWhateverTheAngle) {
  HazardScene s("platforms");
  auto p = plateaus(sample(s, 60, [&] { return wrap(std::round(s.angle("Clockwise") * 100) / 100); }));
  ASSERT_GE(p.size(), 3u);
  EXPECT_NEAR(p[0].first, 315, 0.01f);
  EXPECT_NEAR(p[1].first, 270, 0.01f);
  EXPECT_NEAR(p[2].first, 225, 0.01f);
}

TEST(RotatingPlat, EasedStepArrivesSnapsAndPausesSpeedZeroNeverArrives) {
  HazardScene s("platforms");
  auto v = sample(s, 60, [&] { return s.angle("Eased"); });
  // A fifth of 90 is 18, well inside these bounds.
  EXPECT_GT(v[0], 10);
  EXPECT_LT(v[0], 25) << "the first step covers about a fifth";
  EXPECT_LT(v[5] - v[4], v[1] - v[0]) << "and the steps shrink";
  int arrived = -1;
  // The comparison is exact on purpose: easing alone would only come close to 90, so equality
  // shows the snap.
  for (int i = 0; i < 60; ++i)
    if (v[size_t(i)] == 90.0f) { arrived = i; break; }
  ASSERT_GE(arrived, 0) << "snapped to exactly 90";
  for (int i = arrived; i < std::min(60, arrived + 9); ++i) EXPECT_EQ(v[size_t(i)], 90.0f) << "pause, sample " << i;
  s.steps(200);
  EXPECT_FLOAT_EQ(s.angle("Frozen"), 0);
}

TEST(RotatingPlat, ContinuousTurnsAtAngleTimesSpeedPerSecond) {
  HazardScene s("platforms");
  s.seconds(1);
  // A step turns 1.8 degrees, so the tolerance allows for a start or end that is a step or two
  // off.
  EXPECT_NEAR(s.angle("Spin"), 90, 5);  // 45 x 2 degrees a second, never pausing
  s.seconds(1);
  EXPECT_NEAR(s.angle("Spin"), 180, 10);
}

TEST(RotatingPlat, SlideGoesToPlusHightFirstThenMinusThroughTheRestPosition) {
  HazardScene s("platforms");
  auto p = plateaus(sample(s, 120, [&] { return s.at("Slide").x; }));
  ASSERT_GE(p.size(), 4u);
  // The rest position is x = 10 and the stroke 2, so the ends are 12 and 8.
  EXPECT_FLOAT_EQ(p[0].first, 12);
  EXPECT_FLOAT_EQ(p[1].first, 8);
  EXPECT_FLOAT_EQ(p[2].first, 12);
  EXPECT_FLOAT_EQ(p[3].first, 8);
  EXPECT_GE(p[1].second, 15) << "a pause of 0.3 s at each end";
  EXPECT_FLOAT_EQ(s.at("Slide").y, 10);
}

TEST(RotatingPlat, RandomSpeedPerCopyWithinTheRange) {
  HazardScene s("platforms");
  s.steps(1);
  std::set<float> speeds;
  for (const char* n : {"RandomA", "RandomB", "RandomC"}) {
    float v = s.comp<RotatingPlat>(n)->speed;
    EXPECT_GE(v, 0.02f);
    EXPECT_LE(v, 0.05f);
    speeds.insert(v);
  }
  // A set merges equal values, so three entries mean each copy drew its own speed.
  EXPECT_EQ(speeds.size(), 3u);
}

TEST(RotatingPlat, DisabledDuringAPauseStopsForGood) {
  HazardScene s("platforms");
  s.steps(3);
  ASSERT_NEAR(s.angle("Step90"), 90, 0.01f);
  s.comp<RotatingPlat>("Step90")->setEnabled(false);
  // Far longer than the 0.5 s pause, so a routine still running would have turned the platform by
  // now.
  s.seconds(2);
  EXPECT_NEAR(s.angle("Step90"), 90, 0.01f);
  s.comp<RotatingPlat>("Step90")->setEnabled(true);
  s.seconds(2);
  EXPECT_NEAR(s.angle("Step90"), 90, 0.01f) << "enabling it again does not restart it";
}

TEST(Shuttle, CeilOfStepsApproachStepsThenASnapWithPausesAndTiming) {
  HazardScene s("platforms");
  auto x = sample(s, 140, [&] { return s.at("Block").x; });
  int first = -1;
  for (int i = 0; i < 140; ++i)
    if (x[size_t(i)] != 0) { first = i; break; }
  // delay 0.3 + 3 empty approach steps + waittime1 0.4 = 0.76 s: about step 38.
  ASSERT_GE(first, 36);
  EXPECT_LE(first, 41);
  // 3 approach steps (2.5 rounded up) by half of what is left, then the snap.
  EXPECT_FLOAT_EQ(x[size_t(first)], 4);
  EXPECT_FLOAT_EQ(x[size_t(first + 1)], 6);
  EXPECT_FLOAT_EQ(x[size_t(first + 2)], 7);
  EXPECT_FLOAT_EQ(x[size_t(first + 3)], 8);
  // The pause at the far end (0.6 s), then home in the same way.
  int back = -1;
  // The search starts at the first sample on the far end; 0.6 s there is 30 steps.
  for (int i = first + 3; i < 140; ++i)
    if (x[size_t(i)] != 8) { back = i; break; }
  ASSERT_GT(back, 0);
  EXPECT_GE(back - (first + 3), 29);
  EXPECT_LE(back - (first + 3), 33);
  EXPECT_FLOAT_EQ(x[size_t(back)], 4);
  // Homeward the distance halves as well: 4, 2, 1, then the snap to 0.
  EXPECT_FLOAT_EQ(x[size_t(back + 3)], 0);
}

TEST(Shuttle, TargetIsReadAtTheStartOfEachOutwardMove) {
  HazardScene s("platforms");
  // That is step 60: the block arrives around step 41 and rests for about 30 more.
  s.seconds(1.2f);  // out at 8, pausing
  ASSERT_FLOAT_EQ(s.at("Block").x, 8);
  s.obj("Far")->setPosition({3, -4, 0});  // moves while the block is on its way home
  s.seconds(0.9f);  // home, a pause, out again
  EXPECT_FLOAT_EQ(s.at("Block").x, 3);
  EXPECT_FLOAT_EQ(s.at("Block").y, -4);
}

TEST(Shuttle, ZeroStepsJumpsStraightToEachEnd) {
  HazardScene s("platforms");
  std::set<float> seen;
  // An in-between position would add a third value to the set.
  for (float v : sample(s, 30, [&] { return s.at("Block2").x; })) seen.insert(v);
  EXPECT_EQ(seen, (std::set<float>{0, 5}));
}

TEST(Floating, DriftsAndTiltsAroundTheRestPoseOnly) {
  HazardScene s("platforms");
  // A frame of zero length takes no game time, so the first target can be read before the platform
  // drifts.
  s.g.frames(1, 0);
  auto* f = s.comp<kestrel::floating>("Drift");
  EXPECT_EQ(f->refpos, ke::Vec3(0, 40, 0));
  EXPECT_LE(f->targetpos.y, 40) << "the first target lies at or below the rest height";
  EXPECT_GE(f->targetpos.y, 38);
  float minY = 1e9f, maxY = -1e9f, maxDx = 0, maxTilt = 0;
  std::set<float> targetsX;
  for (int i = 0; i < 600; ++i) {
    s.steps(1);
    ke::Vec3 p = s.at("Drift");
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    maxDx = std::max(maxDx, std::fabs(p.x));
    // The rest angle is 10. The remainder folds the difference into -180 to 180, so a reading of
    // 365 counts as a tilt of 5, not 355.
    maxTilt = std::max(maxTilt, std::fabs(std::remainder(s.angle("Drift") - 10, 360.0f)));
    targetsX.insert(f->targetpos.x);
  }
  EXPECT_LE(maxDx, 1.0f) << "x targets within Mintensity / 2";
  EXPECT_GE(minY, 38.0f);
  EXPECT_LE(maxY, 41.0f);
  EXPECT_LE(maxTilt, 10.0f) << "tilt targets within Rintensity / 2 of the rest angle";
  EXPECT_GT(maxTilt, 1.0f);
  EXPECT_GT(targetsX.size(), 3u) << "new targets are drawn as old ones are reached";

  EXPECT_EQ(s.at("Tilt"), ke::Vec3(10, 40, 0)) << "Mintensity 0 stays put";
}

TEST(Floating, NoIntensityStillTilts) {
  HazardScene s("platforms");
  float maxTilt = 0;
  for (int i = 0; i < 300; ++i) {
    s.steps(1);
    ASSERT_EQ(s.at("Tilt"), ke::Vec3(10, 40, 0));
    maxTilt = std::max(maxTilt, std::fabs(std::remainder(s.angle("Tilt"), 360.0f)));
  }
  EXPECT_GT(maxTilt, 1.0f);
}

TEST(Rotate, TwoDegreesAFrameWhateverTheFrameLength) {
  HazardScene s("platforms");
  s.g.frames(30);  // 60 frames a second
  EXPECT_NEAR(s.angle("Spinner"), 60, 0.01f);
  // If the turn went by time, these 30 longer frames would add 72 degrees instead of 60.
  s.steps(30);  // 50 frames a second
  EXPECT_NEAR(s.angle("Spinner"), 120, 0.01f);
}

TEST(RotatingPlat, PausesStandStillWhileTheGameIsPaused) {
  HazardScene s("platforms");
  s.steps(3);
  ASSERT_NEAR(s.angle("Step90"), 90, 0.01f);  // pausing 0.5 s from here
  s.e->time().timeScale = 0;
  s.g.frames(120);  // two seconds of real time, none of game time
  EXPECT_NEAR(s.angle("Step90"), 90, 0.01f);
  s.e->time().timeScale = 1;
  // About 2 of the pause's 25 steps were used before the game stopped. These 20 stay inside it,
  // and the next 10 run past its end.
  s.steps(20);
  EXPECT_NEAR(s.angle("Step90"), 90, 0.01f) << "the rest of the pause still to come";
  s.steps(10);
  EXPECT_NEAR(s.angle("Step90"), 180, 0.01f);
}
