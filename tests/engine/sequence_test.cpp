// Timed sequences: each wait kind resumes on the frame and in the part of the frame it should, under time scale
// 0 and 1; the object owns its sequences (deactivation ends them, disabling the component does not).
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_util.hpp"

namespace {

// Where in the frame we are: set by the probe's hooks and by a module, read when a sequence resumes.
struct Phase {
  std::string now = "between";
};

class PhaseModule : public ke::Module {
 public:
  explicit PhaseModule(Phase& p) : p_(p) {}
  void fixedStep() override { p_.now = "physics"; ++steps; }
  void lateFrame() override { p_.now = "lateFrame"; }
  void render() override { p_.now = "render"; }
  int steps = 0;

 private:
  Phase& p_;
};

class Probe : public ke::Component {
  KE_COMPONENT(Probe, ke::Component)
 public:
  static inline Phase* phase = nullptr;
  void fixedUpdate() override { phase->now = "fixed"; ++fixedCalls; }
  void update() override { phase->now = "update"; }
  void lateUpdate() override { phase->now = "late"; }
  int fixedCalls = 0;
  // Where the last resume happened.
  int64_t resumedFrame = -1;
  std::string resumedPhase;
  int resumes = 0;
  void mark() {
    resumedFrame = engine().time().frame;
    resumedPhase = phase->now;
    ++resumes;
  }
};

struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};

ke::Sequence awaitOnce(Probe* p, ke::WaitAwaiter w) {
  co_await w;
  p->mark();
}

ke::Sequence childTwoFrames(Probe* p) {
  co_await ke::nextFrame();
  co_await ke::nextFrame();
  (void)p;
}
ke::Sequence childNoWait(Probe* p) {
  (void)p;
  co_return;
}
ke::Sequence parentOf(Probe* p, bool waits) {
  if (waits) co_await childTwoFrames(p);
  else co_await childNoWait(p);
  p->mark();
}

// Resumes every frame it can and counts; a guard records when its frame is destroyed.
ke::Sequence forever(Probe* p, bool* ended) {
  Guard g{ended};
  for (;;) {
    co_await ke::nextFrame();
    ++p->resumes;
  }
}

struct SequenceTest : ::testing::Test {
  ketest::TempAssets assets;
  Phase phase;
  std::unique_ptr<ke::Engine> engine;
  std::unique_ptr<ketest::Clock> clock;
  PhaseModule* module = nullptr;
  Probe* probe = nullptr;
  ke::GameObject* obj = nullptr;

  void SetUp() override {
    engine.reset();
    phase = Phase{};
    Probe::phase = &phase;
    assets.scene("S", R"({"format":1,"objects":[{"name":"parent","children":[{"name":"p","components":[{"type":"Probe"}]}]}]})");
    engine = std::make_unique<ke::Engine>(assets.config());
    engine->registry().add<Probe>();
    module = &engine->addModule(std::make_unique<PhaseModule>(phase));
    ASSERT_TRUE(engine->loadSceneNow("S"));
    clock = std::make_unique<ketest::Clock>(*engine);
    obj = engine->world().findPath("parent/p");
    probe = obj->get<Probe>();
  }
  void TearDown() override { Probe::phase = nullptr; }
};

struct WaitCase {
  const char* name;
  std::function<ke::Sequence(Probe*, ke::Engine&)> make;
  float timeScale;
  int startAfter;  // frames run before the sequence starts (between frames)
  int expectFrame; // 0: must not resume within the run
  const char* expectPhase;
};

ke::WaitAwaiter untilFrame(ke::Engine& e, int64_t f, bool atEnd) {
  return ke::waitUntil([&e, f] { return e.time().frame >= f; }, atEnd);
}

const WaitCase kWaitCases[] = {
    {"nextFrame", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::nextFrame()); }, 1, 1, 2, "update"},
    {"endOfFrame", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::endOfFrame()); }, 1, 1, 2, "render"},
    // Frame 7 has no physics step at 60 fps (the accumulator is empty after frame 6): the wait spans it.
    {"nextFixedStep skips a frame without a step", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::nextFixedStep()); }, 1, 6, 8, "physics"},
    {"nextFixedStep", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::nextFixedStep()); }, 1, 1, 2, "physics"},
    // Started at 1/60 s, due at 31/60 s: lands exactly on frame 31, not one frame late from a float sum.
    {"seconds 0.5", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::seconds(0.5f)); }, 1, 1, 31, "update"},
    // 0.1f is a hair above 0.1 in binary; six frames of 1/60 s are still 0.1 s.
    {"seconds 0.1", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::seconds(0.1f)); }, 1, 1, 7, "update"},
    {"realSeconds 0.1", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::realSeconds(0.1f)); }, 1, 1, 7, "update"},
    {"seconds 0 waits one frame", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::seconds(0)); }, 1, 1, 2, "update"},
    {"seconds at half speed", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::seconds(0.25f)); }, 0.5f, 1, 31, "update"},
    {"realSeconds", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::realSeconds(0.25f)); }, 1, 1, 16, "update"},
    {"realSeconds at time scale 0", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::realSeconds(0.25f)); }, 0, 1, 16, "update"},
    {"seconds at time scale 0", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::seconds(0.01f)); }, 0, 1, 0, ""},
    {"nextFixedStep at time scale 0", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::nextFixedStep()); }, 0, 1, 0, ""},
    {"nextFrame at time scale 0", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::nextFrame()); }, 0, 1, 2, "update"},
    {"endOfFrame at time scale 0", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::endOfFrame()); }, 0, 1, 2, "render"},
    {"waitUntil", [](Probe* p, ke::Engine& e) { return awaitOnce(p, untilFrame(e, 5, false)); }, 1, 1, 5, "update"},
    {"waitUntil at end of frame", [](Probe* p, ke::Engine& e) { return awaitOnce(p, untilFrame(e, 5, true)); }, 1, 1, 5, "render"},
    {"waitWhile", [](Probe* p, ke::Engine& e) {
       return awaitOnce(p, ke::waitWhile([&e] { return e.time().frame < 7; }));
     }, 0, 1, 7, "update"},
    // A condition that is already met is still first checked on the next frame.
    {"waitWhile already false", [](Probe* p, ke::Engine&) { return awaitOnce(p, ke::waitWhile([] { return false; })); }, 1, 1, 2, "update"},
    {"nested sequence", [](Probe* p, ke::Engine&) { return parentOf(p, true); }, 1, 1, 3, "update"},
    {"nested sequence that never waits", [](Probe* p, ke::Engine&) { return parentOf(p, false); }, 1, 1, 1, "between"},
};

}  // namespace

TEST_F(SequenceTest, EachWaitKindResumesOnItsFrameAndPhase) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    clock->frames(c.startAfter);
    engine->time().timeScale = c.timeScale;
    phase.now = "between";
    probe->startSequence(c.make(probe, *engine), "case");
    clock->frames(120);
    if (c.expectFrame == 0) {
      EXPECT_EQ(probe->resumes, 0);
      EXPECT_TRUE(probe->sequenceRunning("case"));
    } else {
      EXPECT_EQ(probe->resumes, 1);
      EXPECT_EQ(probe->resumedFrame, c.expectFrame);
      EXPECT_EQ(probe->resumedPhase, c.expectPhase);
      EXPECT_FALSE(probe->sequenceRunning("case"));
    }
    TearDown();
  }
}

TEST_F(SequenceTest, TimeScaleZeroStopsPhysicsAndScaledTimeButNotRealTime) {
  clock->frames(60);
  EXPECT_EQ(engine->time().fixedSteps, 50);  // 1 s at 0.02 s
  EXPECT_EQ(module->steps, 50);
  EXPECT_EQ(probe->fixedCalls, 50);

  engine->time().timeScale = 0;
  int64_t scaled = engine->time().scaledNs, real = engine->time().realNs;
  clock->frames(60);
  EXPECT_EQ(engine->time().fixedSteps, 50);
  EXPECT_EQ(module->steps, 50);
  EXPECT_EQ(probe->fixedCalls, 50);
  EXPECT_EQ(engine->time().scaledNs, scaled);
  EXPECT_EQ(engine->time().deltaTime(), 0.0f);
  EXPECT_EQ(engine->time().realNs, real + ke::Time::kNs);
  EXPECT_GT(engine->time().unscaledDeltaTime(), 0.0f);
  EXPECT_EQ(engine->time().frame, 120);

  engine->time().timeScale = 1;
  clock->frames(60);
  EXPECT_EQ(engine->time().fixedSteps, 100);
  EXPECT_EQ(engine->time().scaledNs, scaled + ke::Time::kNs);
}

TEST_F(SequenceTest, ScaledWaitPausesWithTheTimeScaleAndKeepsWhatWasLeft) {
  clock->frame();
  probe->startSequence(awaitOnce(probe, ke::seconds(0.5f)));
  clock->frames(10);
  engine->time().timeScale = 0;
  clock->frames(60);
  EXPECT_EQ(probe->resumes, 0);
  engine->time().timeScale = 1;
  clock->frames(40);
  // Due at frame 31 without the pause; the pause adds exactly its 60 frames.
  EXPECT_EQ(probe->resumedFrame, 91);
}

TEST_F(SequenceTest, OneLongFrameRunsAtMostTheCapOfStepsAndDoesNotSpiral) {
  clock->frame();
  int64_t before = engine->time().fixedSteps;
  engine->frame(ke::Time::kNs);  // a one-second hitch would need 50 steps
  EXPECT_EQ(engine->time().fixedSteps - before, engine->time().maxStepsPerFrame);
  EXPECT_LT(engine->time().fixedAccNs, engine->time().fixedStepNs);
  before = engine->time().fixedSteps;
  engine->frame(20000000);
  EXPECT_LE(engine->time().fixedSteps - before, 2);
}

TEST_F(SequenceTest, DeactivatingTheObjectEndsItsSequencesDisablingTheComponentDoesNot) {
  bool ended = false;
  probe->startSequence(forever(probe, &ended), "loop");
  clock->frames(3);
  EXPECT_EQ(probe->resumes, 3);

  probe->setEnabled(false);
  clock->frames(3);
  EXPECT_EQ(probe->resumes, 6);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(probe->sequenceRunning("loop"));

  // Deactivating the parent deactivates the owner: its sequences end and their frames are cleaned up.
  engine->world().findPath("parent")->setActive(false);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(probe->sequenceRunning("loop"));
  engine->world().findPath("parent")->setActive(true);
  probe->setEnabled(true);
  clock->frames(3);
  EXPECT_EQ(probe->resumes, 6);  // not restarted
  // An inactive object cannot start sequences.
  obj->setActive(false);
  bool ended2 = false;
  probe->startSequence(forever(probe, &ended2), "again");
  EXPECT_FALSE(probe->sequenceRunning("again"));
}

TEST_F(SequenceTest, DestroyingTheObjectEndsItsSequences) {
  bool ended = false;
  probe->startSequence(forever(probe, &ended), "loop");
  clock->frame();
  engine->destroy(obj);
  EXPECT_FALSE(ended);  // deferred: the object lives to the end of the frame
  clock->frame();
  EXPECT_TRUE(ended);
  EXPECT_EQ(engine->scheduler().activeCount(), 0u);
}

TEST_F(SequenceTest, StopByNameStopsOnlyThatOne) {
  bool endedA = false, endedB = false;
  probe->startSequence(forever(probe, &endedA), "a");
  probe->startSequence(forever(probe, &endedB), "b");
  clock->frame();
  EXPECT_EQ(probe->resumes, 2);
  probe->stopSequence("a");
  EXPECT_TRUE(endedA);
  EXPECT_FALSE(endedB);
  clock->frame();
  EXPECT_EQ(probe->resumes, 3);
  probe->stopAllSequences();
  EXPECT_TRUE(endedB);
}

namespace {
ke::Sequence stopsItself(Probe* p, bool* ended) {
  Guard g{ended};
  co_await ke::nextFrame();
  p->stopSequence("self");
  ++p->resumes;  // the current step still runs to its next wait
  co_await ke::nextFrame();
  ++p->resumes;
}
}  // namespace

TEST_F(SequenceTest, ASequenceCanStopItself) {
  bool ended = false;
  probe->startSequence(stopsItself(probe, &ended), "self");
  clock->frames(3);
  EXPECT_TRUE(ended);
  EXPECT_EQ(probe->resumes, 1);
}
