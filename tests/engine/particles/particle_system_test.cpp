/*
 * Runs small scenes of particle systems for a set number of frames, then checks what the particles
 * hit and how many are alive. Each test builds a Scene, which starts an engine on the fixture
 * folder, adds physics and loads one scene by name. The test changes settings, moves time on with
 * run(), and reads either the particles themselves or the records a HitProbe gathered on the same
 * object. Those records carry the frame number, so namesIn() can tell repeated reports within one
 * frame from reports spread over several.
 */
#include "engine/particles/particle_system.hpp"

#include <gtest/gtest.h>

#include <map>

#include "../anim/anim_test_engine.hpp"
#include "engine/physics/physics2d.hpp"

namespace ke {
namespace {

// Records the particle collisions its object is told about: "other@frame".
struct HitProbe : Component {
  KE_COMPONENT(HitProbe, Component)
 public:
  std::vector<std::string> hits;
  void onParticleCollision(GameObject& other) override {
    hits.push_back(other.name + "@" + std::to_string(engine().time().frame));
  }
};

constexpr const char* kFixture = "engine/particles/fixture";
// The collision tests step by this. The emission tests step by 0.25 s, which a double holds
// exactly, so four steps make 1 s without rounding.
constexpr double kFrame = 1.0 / 60.0;

struct Scene {
  testing::FixtureEngine e{kFixture};
  explicit Scene(const char* name) {
    // The probe type and the physics module go in before the load, so the scene's objects can be
    // built with them.
    e->registry().add<HitProbe>();
    e->addModule(std::make_unique<Physics2D>(*e));
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(e->loadSceneNow(name));
  }
  // The name must belong to an object the world finds: the result is dereferenced unchecked, and
  // so is the component in ps() and hits().
  GameObject& obj(const char* n) { return *e->world().find(n); }
  ParticleSystem& ps(const char* n) { return *obj(n).get<ParticleSystem>(); }
  const std::vector<std::string>& hits(const char* n) { return obj(n).get<HitProbe>()->hits; }
};

// Names in "name@frame" records, and the most records any one frame holds.
std::map<std::string, int> namesIn(const std::vector<std::string>& hits, int* mostInAFrame) {
  std::map<std::string, int> names;
  std::map<std::string, int> perFrame;
  *mostInAFrame = 0;
  for (const std::string& h : hits) {
    size_t at = h.find('@');
    // "box@31", "box@32", "box@32" give names {box: 3}. The per-frame key keeps the '@' and counts
    // all names together, so the most in a frame is 2. No records give an empty map and 0.
    ++names[h.substr(0, at)];
    *mostInAFrame = std::max(*mostInAFrame, ++perFrame[h.substr(at)]);
  }
  return names;
}

TEST(ParticleCollision, StreamsNotifyBothSidesOfTheColliderTheyHitOncePerFrame) {
  Scene s("ParticleHits");
  s.e.run(60, kFrame);
  struct Case {
    const char* stream;
    const char* target;
  };
  for (Case c : {Case{"toBox", "box"}, Case{"toCircle", "circle"}, Case{"toEdge", "edge"}}) {
    SCOPED_TRACE(c.stream);
    int most = 0;
    auto names = namesIn(s.hits(c.stream), &most);
    // Must stop the test on failure, since begin() of an empty map cannot be read below.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, c.target);
    // Particles reach 5 units at 10 units/s from 0.5 s on; the box's stream brings several a frame, told once.
    EXPECT_GE(names.begin()->second, 10);
    EXPECT_EQ(most, 1);
    names = namesIn(s.hits(c.target), &most);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, c.stream);
  }
  EXPECT_TRUE(s.hits("bystander").empty());
  EXPECT_TRUE(s.hits("sensor").empty());  // triggers are passed through
  // Killed on the hit: nothing gets past the box.
  ParticleSystem& ps = s.ps("toBox");
  ASSERT_GT(ps.particleCount(), 0);
  for (int i = 0; i < ps.particleCount(); ++i) EXPECT_LT(ps.particle(i).position.x, 5.5f);
}

TEST(ParticleCollision, ParticlesThatDoNotDieTurnBackAndAreReportedOncePerEntry) {
  Scene s("ParticleHits");
  ParticleSystem& ps = s.ps("toBox");
  ps.collisionKills = false;
  ps.bounce = 0.5f;
  s.e.run(90, kFrame);
  int most = 0;
  auto names = namesIn(s.hits("toBox"), &most);
  // Every record names the box: its count equals the whole list's length.
  EXPECT_EQ(names["box"], int(s.hits("toBox").size()));
  EXPECT_GE(names["box"], 10);
  float furthest = 0;
  bool anyReturning = false;
  for (int i = 0; i < ps.particleCount(); ++i) {
    furthest = std::max(furthest, ps.particle(i).position.x);
    anyReturning = anyReturning || ps.particle(i).velocity.x < 0;
  }
  EXPECT_LT(furthest, 5.5f);
  EXPECT_TRUE(anyReturning);
}

TEST(ParticleCollision, TriggersAreHitWhenAsked) {
  Scene s("ParticleHits");
  s.ps("toBox").collideWithTriggers = true;
  s.e.run(60, kFrame);
  int most = 0;
  auto names = namesIn(s.hits("toBox"), &most);
  EXPECT_GE(names["sensor"], 10);
  // count() does not insert the name, as names["box"] would.
  EXPECT_EQ(names.count("box"), 0u);  // killed in the sensor first
}

TEST(ParticleEmission, RateAndBurstsAreHalvedAtQualityLevelOne) {
  struct Case {
    int quality;
    int fromRate, firstBurst, secondBurst;
  };
  // Odd bursts round up when halved: 31 becomes 16 and 9 becomes 5.
  for (Case c : {Case{0, 100, 31, 9}, Case{1, 50, 16, 5}}) {
    SCOPED_TRACE(c.quality);
    Scene s("ParticleEmission");
    s.e->platform().qualityLevel = c.quality;
    s.e.run(1, 0.25);
    EXPECT_EQ(s.ps("burst").particleCount(), c.firstBurst);
    s.e.run(1, 0.25);
    EXPECT_EQ(s.ps("burst").particleCount(), 0);  // lived 0.25 s
    s.e.run(1, 0.25);
    EXPECT_EQ(s.ps("burst").particleCount(), c.secondBurst);
    EXPECT_TRUE(s.ps("burst").isPlaying());
    s.e.run(1, 0.25);
    EXPECT_EQ(s.ps("rate").particleCount(), c.fromRate);
    // Not looping: the cycle is over and its particles are gone.
    EXPECT_FALSE(s.ps("burst").isPlaying());
    // Four more steps make 2 s in all, so the steady stream has doubled, while "capped" holds 40
    // at either quality.
    s.e.run(4, 0.25);
    EXPECT_EQ(s.ps("burst").particleCount(), 0);
    EXPECT_EQ(s.ps("rate").particleCount(), 2 * c.fromRate);
    EXPECT_EQ(s.ps("capped").particleCount(), 40);
  }
}

TEST(ParticleEmission, PlayStopAndClear) {
  Scene s("ParticleEmission");
  GameObject& idle = s.obj("idle");
  ParticleSystem& ps = *idle.get<ParticleSystem>();
  s.e.run(2, 0.25);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0);
  ps.play();
  s.e.run(1, 0.25);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 25);
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  s.e.run(1, 0.25);
  EXPECT_EQ(ps.particleCount(), 25);  // no new ones; the old live on (1 s)
  ps.clear();
  EXPECT_EQ(ps.particleCount(), 0);
  // Deactivating clears; re-activating plays again only with playOnAwake.
  ps.play();
  // Gives the system live particles again, so the zero below comes from the deactivation and not
  // from the earlier clear().
  s.e.run(1, 0.25);
  idle.setActive(false);
  idle.setActive(true);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleEmission, GravityPullsAndTimeScaleZeroFreezes) {
  Scene s("ParticleEmission");
  ParticleSystem& ps = s.ps("faller");
  s.e.run(4, 0.25);
  ASSERT_EQ(ps.particleCount(), 1);
  // A copy, to compare with after the frozen frames.
  Vec2 p = ps.particle(0).position;
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  // Born in the first frame, then three steps of 0.25 s (semi-implicit Euler: 1 + 2 + 3 times g dt^2).
  EXPECT_NEAR(p.y, -9.81f * 0.0625f * 6.0f, 1e-3f);
  s.e->time().timeScale = 0;
  int rateBefore = s.ps("rate").particleCount();
  s.e.run(4, 0.25);
  EXPECT_EQ(ps.particle(0).position, p);
  EXPECT_EQ(s.ps("rate").particleCount(), rateBefore);
}

}  // namespace
}  // namespace ke
