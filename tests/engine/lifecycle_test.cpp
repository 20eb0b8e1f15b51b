// Hook order: awake (also for disabled components) -> onEnable -> start (once, before the first per-frame call)
// -> fixedUpdate / update / lateUpdate -> onDisable -> onDestroy; inactive objects wake on first activation.
#include <gtest/gtest.h>

#include "engine_test_util.hpp"
#include "recorder.hpp"

using ketest::HookRecorder;
using Lines = std::vector<std::string>;

namespace {

struct LifecycleTest : ketest::RecorderScene {};

}  // namespace

TEST_F(LifecycleTest, FullOrderAcrossFramesEnableDisableAndDestroy) {
  boot(R"({"format":1,"objects":[
    {"name":"a","components":[{"type":"HookRecorder","label":"a"}]},
    {"name":"b","components":[{"type":"HookRecorder","label":"b","enabled":false}]},
    {"name":"c","active":false,"components":[{"type":"HookRecorder","label":"c"}]}]})");
  // Created: awake for every component of an active object, disabled or not; onEnable only for enabled ones.
  EXPECT_EQ(records.take(), (Lines{"a:awake", "a:enable", "b:awake"}));

  clock->frame();  // 1/60 s: no physics step yet
  EXPECT_EQ(records.take(), (Lines{"a:start", "a:update@1", "a:late@1"}));
  clock->frame();  // the accumulator passes 0.02 s: one step, before the frame's updates
  EXPECT_EQ(records.take(), (Lines{"a:fixed@2", "a:update@2", "a:late@2"}));

  rec("b")->setEnabled(true);
  EXPECT_EQ(records.take(), (Lines{"b:enable"}));
  clock->frame();  // start comes before the first fixed step and the first update
  EXPECT_EQ(records.take(), (Lines{"b:start", "a:fixed@3", "b:fixed@3", "a:update@3", "b:update@3", "a:late@3", "b:late@3"}));

  // Disable and enable again: no second start, no calls while disabled.
  rec("a")->setEnabled(false);
  clock->frame();
  rec("a")->setEnabled(true);
  EXPECT_EQ(records.take(), (Lines{"a:disable", "b:fixed@4", "b:update@4", "b:late@4", "a:enable"}));

  // The inactive object wakes on its first activation, then starts on the next frame.
  engine->world().findPath("c")->setActive(true);
  EXPECT_EQ(records.take(), (Lines{"c:awake", "c:enable"}));
  rec("b")->perFrame = false;
  rec("c")->perFrame = false;
  clock->frame();
  EXPECT_EQ(records.take(), (Lines{"c:start", "a:fixed@5", "a:update@5", "a:late@5"}));

  // Deactivating calls onDisable; activating again only onEnable (awake and start happen once).
  engine->world().findPath("c")->setActive(false);
  engine->world().findPath("c")->setActive(true);
  EXPECT_EQ(records.take(), (Lines{"c:disable", "c:enable"}));

  // Deferred destruction: the frame runs to its end, then onDisable and onDestroy.
  rec("a")->perFrame = false;
  engine->destroy(engine->world().findPath("a"));
  EXPECT_EQ(records.take(), Lines{});
  clock->frame();
  EXPECT_EQ(records.take(), (Lines{"a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, ComponentsThatNeverWokeGetNoDestroyHook) {
  boot(R"({"format":1,"objects":[
    {"name":"off","active":false,"components":[{"type":"HookRecorder","label":"off"}]},
    {"name":"parent","active":false,"children":[{"name":"kid","components":[{"type":"HookRecorder","label":"kid"}]}]}]})");
  EXPECT_EQ(records.take(), Lines{});
  engine->destroyImmediate(engine->world().findPath("off"));
  engine->destroyImmediate(engine->world().findPath("parent"));
  EXPECT_EQ(records.take(), Lines{});
}

TEST_F(LifecycleTest, ChildOfInactiveParentWakesWhenTheParentActivates) {
  boot(R"({"format":1,"objects":[
    {"name":"p","active":false,"components":[{"type":"HookRecorder","label":"p","perFrame":false}],
     "children":[{"name":"k","components":[{"type":"HookRecorder","label":"k","perFrame":false}]},
                 {"name":"off","active":false,"components":[{"type":"HookRecorder","label":"off"}]}]}]})");
  clock->frames(3);
  EXPECT_EQ(records.take(), Lines{});
  engine->world().findPath("p")->setActive(true);
  // The child's own inactive flag still holds it back.
  EXPECT_EQ(records.take(), (Lines{"p:awake", "p:enable", "k:awake", "k:enable"}));
  clock->frame();
  EXPECT_EQ(records.take(), (Lines{"p:start", "k:start"}));
}

TEST_F(LifecycleTest, EveryObjectOfTheSceneCanBeFoundFromAwake) {
  // "first" wakes before "last" is reached in scene order; it must already be findable.
  boot(R"({"format":1,"objects":[
    {"name":"first","components":[{"type":"HookRecorder","label":"first","findOnAwake":"last"}]},
    {"name":"holder","children":[{"name":"mid","components":[{"type":"HookRecorder","label":"mid","findOnAwake":"first"}]}]},
    {"name":"last","components":[{"type":"HookRecorder","label":"last","findOnAwake":"hidden"}]},
    {"name":"hidden","active":false}]})");
  EXPECT_TRUE(rec("first")->foundOnAwake);
  EXPECT_TRUE(rec("holder/mid")->foundOnAwake);
  EXPECT_FALSE(rec("last")->foundOnAwake);  // inactive objects are not found
  EXPECT_EQ(records.take(), (Lines{"first:awake", "first:enable", "mid:awake", "mid:enable", "last:awake", "last:enable"}));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeRunsTheSameHooks) {
  boot(R"({"format":1,"objects":[{"name":"a"},{"name":"off","active":false}]})");
  auto* r = engine->world().findPath("a")->addComponent<HookRecorder>();
  r->label = "late";  // the label is set after awake ran: awake logs with an empty label
  r->perFrame = false;
  auto* r2 = engine->world().findPath("off")->addComponent<HookRecorder>();
  r2->label = "off";
  EXPECT_EQ(records.take(), (Lines{":awake", ":enable"}));
  clock->frame();
  EXPECT_EQ(records.take(), (Lines{"late:start"}));
  r2->perFrame = false;
  engine->world().findPath("off")->setActive(true);
  clock->frame();
  EXPECT_EQ(records.take(), (Lines{"off:awake", "off:enable", "off:start"}));
}

TEST_F(LifecycleTest, NamedMessageReachesEveryReceiverAndLogsAMissingOne) {
  boot(R"({"format":1,"objects":[
    {"name":"two","components":[{"type":"HookRecorder","label":"x","perFrame":false},
                                {"type":"HookRecorder","label":"y","perFrame":false}]},
    {"name":"none"}]})");
  records.take();
  EXPECT_TRUE(engine->sendMessage(*engine->world().findPath("two"), "ping"));
  EXPECT_EQ(records.take(), (Lines{"x:ping", "y:ping"}));

  engine->log().drain();
  EXPECT_FALSE(engine->sendMessage(*engine->world().findPath("none"), "ping", false));
  EXPECT_TRUE(engine->log().drain().empty());
  EXPECT_FALSE(engine->sendMessage(*engine->world().findPath("none"), "ping", true));
  auto lines = engine->log().drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("ping"), std::string::npos);
  EXPECT_NE(lines[0].find("none"), std::string::npos);
}
