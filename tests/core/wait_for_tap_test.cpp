/*
 * Feeds finger states to a component that counts finished waits, to pin down when waitForTap
 * resumes: all fingers must lift, then exactly one must touch.
 */
#include <gtest/gtest.h>

#include "core/wait_for_tap.hpp"
#include "support/game_fixture.hpp"

namespace {

// Each finished wait adds one to taps; the nextFrame then moves on a frame before waiting again.
struct TapWaiter : ke::Component {
  KE_COMPONENT(TapWaiter, ke::Component)
 public:
  int taps = 0;
  void start() override { startSequence(run()); }
  ke::Sequence run() {
    for (;;) {
      co_await kestrel::waitForTap(engine());
      ++taps;
      co_await ke::nextFrame();
    }
  }
};

TEST(WaitForTap, AFingerStillDownMustLiftThenOneFingerTouches) {
  kestrel::test::GameFixture g(false);
  ke::Engine& e = g.boot();
  g.addScene("T", R"({"format":1,"objects":[{"name":"w","components":[{"type":"TapWaiter"}]}]})");
  // Registered before the load, since the scene names this type.
  e.registry().add<TapWaiter>();
  g.hold();  // down before the wait starts
  ASSERT_TRUE(g.load("T"));
  auto* w = e.world().find("w")->get<TapWaiter>();
  g.frames(30);
  EXPECT_EQ(w->taps, 0) << "a finger held from before is no tap";
  g.hold({{100, 100}, {300, 300}});  // two fingers are no tap either
  g.frames(10);
  EXPECT_EQ(w->taps, 0);
  g.lift();
  g.frames(10);
  // Lifting only arms the wait; the count rises at the next single touch.
  EXPECT_EQ(w->taps, 0);
  g.hold();
  g.frames(1);
  EXPECT_EQ(w->taps, 1);
  g.frames(20);  // still held: the next wait needs a lift first
  EXPECT_EQ(w->taps, 1);
  g.lift();
  g.frames(2);
  g.tap();
  EXPECT_EQ(w->taps, 2);
}

}  // namespace
