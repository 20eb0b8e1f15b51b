// Physics steps 50 times a second and frames come 60 times: bodies (and a camera that is a body) are drawn between
// their last two steps, so nothing freezes one frame in six, while the simulation stays exactly what it is undrawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/rigidbody2d.hpp"
#include "render_fixture.hpp"
#include "test_paths.hpp"

namespace ke {
namespace {

using test::RenderFixture;

const std::string kDrift = std::string(KESTREL_TEST_DATA) + "/engine/render/fixtures/drift.json";
constexpr float kPxPerUnit = 72;  // 720 px tall, orthographic size 5
constexpr float kStep = 0.02f;

struct Drift {
  RenderFixture f;
  GameObject* box = nullptr;
  GameObject* cam = nullptr;
  Drift(bool drawing, Vec2 camVelocity) {
    f.addSceneFile(kDrift, "drift");
    Engine& e = f.boot(true);
    e.setRendering(drawing);
    EXPECT_TRUE(f.load("drift"));
    box = e.world().find("box");
    cam = e.world().find("cam");
    box->get<Rigidbody2D>()->setVelocity({6, 0});
    cam->get<Rigidbody2D>()->setVelocity(camVelocity);
  }
};

// Middle column of the pixels of one colour on a row (-1: none).
float columnOf(RenderFixture& f, int y, uint32_t rgb) {
  int lo = -1, hi = -1;
  for (int x = 0; x < 1280; ++x)
    if ((f.pixel(x, y) & 0xffffff) == rgb) {
      if (lo < 0) lo = x;
      hi = x;
    }
  return lo < 0 ? -1.0f : 0.5f * float(lo + hi + 1);
}

TEST(Interpolation, BodiesAreDrawnBetweenTheirLastTwoStepsAndSimulatedAsUndrawn) {
  Drift drawn(true, {0, 0}), plain(false, {0, 0});
  drawn.f.frames(20);
  plain.f.frames(20);
  int between = 0;
  for (int k = 0; k < 12; ++k) {
    drawn.f.frames(1);
    plain.f.frames(1);
    const Time& t = drawn.f.engine().time();
    const Vec3 at = drawn.box->position();
    // The simulation does not know it is drawn: the same place, to the bit, as a run that draws nothing.
    ASSERT_EQ(at.x, plain.box->position().x);
    ASSERT_EQ(at.y, plain.box->position().y);
    Vec2 shown;
    float deg = 0;
    ASSERT_TRUE(drawn.f.render().drawnPose(*drawn.box, shown, deg));
    // One step behind, by the share of the step the clock has run past the last one.
    const float alpha = float(double(t.fixedAccNs) / double(t.fixedStepNs));
    const float stepMove = 6 * kStep;
    EXPECT_NEAR(shown.x, at.x - stepMove * (1 - alpha), 1e-4f) << "frame " << t.frame;
    EXPECT_GE(shown.x, at.x - stepMove - 1e-5f);
    EXPECT_LE(shown.x, at.x + 1e-5f);
    if (alpha > 0.05f && alpha < 0.95f) ++between;
    // And that is where it is on the screen (the camera stands still at x = 0), its child with it.
    const float expect = 640 + shown.x * kPxPerUnit;
    EXPECT_NEAR(columnOf(drawn.f, 360, 0xffffff), expect, 1.5f) << "frame " << t.frame;
    EXPECT_NEAR(columnOf(drawn.f, 360 - int(1.5f * kPxPerUnit), 0xff0000), expect, 2.0f) << "frame " << t.frame;
    // What no body carries stays put.
    EXPECT_NEAR(columnOf(drawn.f, 360 + 3 * int(kPxPerUnit), 0x00ff00), 640, 1.0f);
  }
  EXPECT_GE(between, 6) << "most frames fall between two steps";
  Vec2 p;
  float d = 0;
  EXPECT_FALSE(drawn.f.render().drawnPose(*drawn.f.engine().world().find("still"), p, d))
      << "a drawable without a body is drawn where it is";
}

TEST(Interpolation, TheWorldScrollsEveryFramePastACameraThatIsABody) {
  // The camera is a body moving with the box: the box stands still on screen and the world scrolls by. Drawn between
  // steps, it scrolls the same distance every frame; drawn where the steps left it, it stops one frame in six.
  for (bool smooth : {true, false}) {
    Drift r(true, {6, 0});
    r.f.render().setInterpolation(smooth);
    r.f.frames(20);
    std::vector<float> box, world;
    for (int k = 0; k < 13; ++k) {
      r.f.frames(1);
      box.push_back(columnOf(r.f, 360, 0xffffff));
      world.push_back(columnOf(r.f, 360 + 3 * int(kPxPerUnit), 0x00ff00));
    }
    const float perFrame = 6.0f / 60.0f * kPxPerUnit;  // 7.2 px
    int stalls = 0;
    for (size_t k = 1; k < world.size(); ++k) {
      EXPECT_NEAR(box[k], box[0], 1.0f) << "the followed box keeps its place on screen";
      const float moved = world[k - 1] - world[k];
      if (moved < 1.0f) ++stalls;
      if (smooth) { EXPECT_NEAR(moved, perFrame, 1.5f) << "frame " << k; }
    }
    if (smooth) EXPECT_EQ(stalls, 0);
    else EXPECT_GE(stalls, 1) << "without it the view stops on frames with no step";
  }
}

TEST(Interpolation, APlacedBodyIsDrawnWhereItWasPut) {
  // A script moving a body between steps (a respawn) is not smeared across the screen: it shows there at once.
  Drift r(true, {0, 0});
  r.f.frames(20);
  r.box->setPosition({2, 0, 0});
  r.f.frames(1);
  Vec2 shown;
  float deg = 0;
  const bool interpolated = r.f.render().drawnPose(*r.box, shown, deg);
  const float x = r.box->position().x;
  if (interpolated) {
    // A step ran after the move: drawn between the placed spot and one step on.
    EXPECT_GE(shown.x, 2.0f - 1e-4f);
    EXPECT_LE(shown.x, x + 1e-4f);
  }
  EXPECT_NEAR(columnOf(r.f, 360, 0xffffff), 640 + (interpolated ? shown.x : x) * kPxPerUnit, 1.5f);
}

}  // namespace
}  // namespace ke
