// Blobs: the pulse (slow swell, five times faster shrink, random rest), and the push on a solid contact.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hazards/blobScript.hpp"
#include "stage_fixture.hpp"

using kestrel::blobScript;
using kestrel::test::stage::probe;
using kestrel::test::stage::Stage;

namespace {

std::string blob(const std::string& fields, float scale = 0.5f, float x = 0) {
  return R"({"name":"blob","position":[)" + std::to_string(x) + R"(,0],"scale":)" + std::to_string(scale) +
         R"(,"components":[{"type":"CircleCollider2D","radius":0.5},{"type":"blobScript",)" + fields + "}]}";
}

// The x scale after each physics step, for `seconds` of play.
std::vector<float> trace(Stage& s, float seconds) {
  std::vector<float> xs;
  int64_t last = s.steps();
  while (s.e->time().time() < seconds) {
    s.g.frames(1);
    for (; last < s.steps(); ++last) xs.push_back(s.at("blob")->localScale().x);
  }
  return xs;
}

struct Phases {
  int swell = 0, shrink = 0, rest = 0;  // steps spent in each, for the first pulse
};
Phases phases(const std::vector<float>& xs) {
  Phases p;
  size_t i = 1;
  for (; i < xs.size() && xs[i] > xs[i - 1]; ++i) ++p.swell;
  for (; i < xs.size() && xs[i] < xs[i - 1]; ++i) ++p.shrink;
  for (; i < xs.size() && xs[i] == xs[i - 1]; ++i) ++p.rest;
  return p;
}

}  // namespace

TEST(BlobPulse, SwellsSlowlyShrinksFiveTimesFasterAndRests) {
  Stage s(blob(R"("FromTo":[1,1],"speed":1,"min":0.5,"max":1,"edgeSensibility":0.01,"force":100)"));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  std::vector<float> xs = trace(s, 11);
  Phases p = phases(xs);
  // Each step moves 2 % (swell) or 10 % (shrink) of the way: the distance 0.5 falls to the 0.01 tolerance in
  // ln(0.02)/ln(0.98) = 193.6 and ln(0.02)/ln(0.9) = 37.1 steps.
  // The trace starts after the first two swell steps (one on the first frame, one after the first physics step).
  EXPECT_NEAR(p.swell + 2, 194, 1);
  EXPECT_NEAR(p.shrink, 38, 1);
  // A rest of exactly 1 s is 50 steps of 0.02 s (one more while the first swell step waits for the next step).
  EXPECT_NEAR(p.rest, 50, 1);
  // Every swell step goes 2 % of the way to the full size, toward (max, max, 1).
  EXPECT_NEAR(xs[1] - xs[0], (1 - xs[0]) * 0.02f, 1e-5f);
  ke::Vec3 sc = s.at("blob")->localScale();
  EXPECT_EQ(sc.x, sc.y);
  EXPECT_NEAR(sc.z, 1, 1e-3f);  // driven toward 1 with x and y
  // The second pulse is the same as the first.
  std::vector<float> again(xs.begin() + p.swell + p.shrink + p.rest, xs.end());
  Phases q = phases(again);
  EXPECT_NEAR(q.swell, 193, 2);  // from just above the rest size
}

TEST(BlobPulse, EdgeCasesOfThePulse) {
  {  // With no tolerance the swell only approaches its target: it never ends.
    Stage s(blob(R"("FromTo":[1,1],"speed":1,"min":0.5,"max":1,"edgeSensibility":0)"));
    std::vector<float> xs = trace(s, 30);
    for (size_t i = 1; i < xs.size(); ++i) ASSERT_GE(xs[i], xs[i - 1]) << "step " << i;
    EXPECT_LT(xs.back(), 1.0f);
    EXPECT_GT(xs.back(), 0.999f);
  }
  {  // A blob that starts at its full size goes straight to the shrink.
    Stage s(blob(R"("FromTo":[1,1],"speed":1,"min":0.5,"max":1,"edgeSensibility":0.01)", 1.0f));
    std::vector<float> xs = trace(s, 1);
    EXPECT_LT(xs[1], xs[0]);
  }
  {  // Disabled during a rest: the rest ends, nothing more moves.
    Stage s(blob(R"("FromTo":[1,1],"speed":5,"min":0.5,"max":1,"edgeSensibility":0.01)"));
    ASSERT_TRUE(s.g.framesUntil([&] { return s.at("blob")->localScale().x < 0.52f; }));
    s.comp<blobScript>("blob")->setEnabled(false);
    float x = s.at("blob")->localScale().x;
    s.g.seconds(5);
    EXPECT_FLOAT_EQ(s.at("blob")->localScale().x, x);
    EXPECT_FALSE(s.comp<blobScript>("blob")->sequenceRunning("cycle"));
  }
}

TEST(BlobPulse, RestIsDrawnBetweenTheEntriesFromTheSeed) {
  auto restOf = [](uint64_t seed) {
    Stage s(blob(R"("FromTo":[3,1],"speed":10,"min":0.5,"max":1,"edgeSensibility":0.01)"), "Stage", seed);
    Phases p = phases(trace(s, 6));
    return p.rest;
  };
  const int a = restOf(5), b = restOf(5), c = restOf(99);
  EXPECT_EQ(a, b);  // one seed, one rest
  for (int r : {a, c}) {
    EXPECT_GE(r, 49);   // 1 s
    EXPECT_LE(r, 151);  // 3 s
  }
  EXPECT_NE(a, c);
}

// A level started a frame or more later meets the same blobs: every pulse and every rest land on the same physics
// steps, whatever the phase between drawn frames and steps. (A rest counted in game time ended on a drawn frame, so
// the beat drifted with the phase and blobs took their turns at the random source in another order.)
TEST(BlobPulse, TheBeatFollowsThePhysicsStepsNotTheFrames) {
  const std::string fields = R"("FromTo":[1,2],"speed":4,"min":0.5,"max":1,"edgeSensibility":0.01)";
  // Two blobs: their rests are drawn in turn from one source, so an order swapped by a frame shows too.
  auto run = [&](int lateFrames) {
    Stage s(blob(fields) + "," + R"({"name":"other","position":[4,0],"scale":0.7,"components":[)"
            R"({"type":"CircleCollider2D","radius":0.5},{"type":"blobScript",)" + fields + "}]}",
            "Stage", 7, lateFrames);
    EXPECT_TRUE(s.loaded) << s.g.logText();
    std::vector<std::pair<float, float>> xs;
    const size_t steps = 50 * 12;  // 12 s: several pulses and rests each
    for (int64_t last = s.steps(); xs.size() < steps;) {
      s.g.frames(1);
      for (; last < s.steps(); ++last) xs.push_back({s.at("blob")->localScale().x, s.at("other")->localScale().x});
    }
    xs.resize(steps);
    return xs;
  };
  const auto base = run(0);
  std::vector<float> first;
  for (auto& p : base) first.push_back(p.first);
  ASSERT_GT(phases(first).rest, 45);  // the trace goes past a whole first pulse and rest
  // Six frames hold five steps: starts 1 to 5 frames late are every other phase.
  for (int late = 1; late <= 5; ++late) {
    const auto xs = run(late);
    for (size_t i = 0; i < base.size(); ++i) ASSERT_EQ(xs[i], base[i]) << "step " << i << ", " << late << " frames late";
  }
}

TEST(BlobPush, ASolidContactWithTheCraftPushesItAwayOnce) {
  // The craft stand-in drifts right into a blob; the blob's push turns it back.
  Stage s(probe("craft", -2, 0.2f) + "," +
          blob(R"("FromTo":[5,5],"speed":0,"min":1,"max":1,"edgeSensibility":0.01,"force":300)", 1.0f));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  s.body("craft").setVelocity({4, 0});
  ASSERT_TRUE(s.g.framesUntil([&] { return s.comp<blobScript>("blob")->cool; }, 120));
  s.g.frames(2);
  ke::Vec2 v = s.body("craft").velocity();
  // Away from the centre (left, and a little up since the craft runs above it).
  EXPECT_LT(v.x, -2);
  EXPECT_GT(v.y, 0);
  s.g.seconds(0.12f);
  EXPECT_FALSE(s.comp<blobScript>("blob")->cool);
}

TEST(BlobPush, OnlyTheCraftAndOnlyOnceIn01Second) {
  Stage s(probe("craft", -3, 0) + "," + probe("rock", 3, 0, "Untagged") + "," +
          blob(R"("FromTo":[5,5],"speed":0,"min":1,"max":1,"edgeSensibility":0.01,"force":100)", 1.0f));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  blobScript* b = s.comp<blobScript>("blob");
  auto contact = [&](const char* who) {
    ke::Collision2D c;
    c.gameObject = s.at(who);
    c.collider = &s.collider(who);
    b->onCollisionEnter(c);
    s.g.frames(1);  // the force acts over the next physics step
    s.g.frames(1);
  };
  auto speedOf = [&](const char* who) { return s.body(who).velocity().length(); };

  contact("rock");
  EXPECT_FALSE(b->cool);
  EXPECT_FLOAT_EQ(speedOf("rock"), 0);

  contact("craft");
  const float once = speedOf("craft");
  EXPECT_NEAR(once, 100 * 0.02f, 1e-3f);  // a force of 100 for one 0.02 s step on a mass of 1
  EXPECT_LT(s.body("craft").velocity().x, 0);
  contact("craft");  // within 0.1 s
  EXPECT_FLOAT_EQ(speedOf("craft"), once);
  s.g.seconds(0.12f);
  contact("craft");
  EXPECT_NEAR(speedOf("craft"), 2 * once, 1e-3f);
}

TEST(BlobLoad, FromToNeedsTwoEntries) {
  Stage s(blob(R"("FromTo":[1],"min":0.5,"max":1)"));
  EXPECT_FALSE(s.loaded);
  EXPECT_GE(s.g.logCount("FromTo needs two entries"), 1) << s.g.logText();
}
