#include <gtest/gtest.h>

#include "camera/camera_rules.hpp"

using kestrel::camrules::ZoneView;
namespace cr = kestrel::camrules;

namespace {

struct ZoneCase {
  const char* what;
  int zone;  // 0 top, 1 left, 2 right, 3 bottom, -1 none
  ke::Vec2 craft;
  ke::Vec2 camera;
  bool remembered;  // the rig has seen the craft before
  ke::Vec2 want;
};

}  // namespace

TEST(CameraRules, ZoneSpeedRule) {
  const ZoneCase cases[] = {
      {"top, moving up at 5", 0, {0, 5}, {0, 0}, true, {0, 6.05f}},
      {"bottom, moving down at 5", 3, {0, -5}, {0, 0}, true, {0, -6.05f}},
      {"right, moving right at 10", 2, {10, 0}, {3, 0}, true, {11, 0}},
      {"left, moving right at 10", 1, {10, 0}, {3, 0}, true, {9, 0}},
      // The middle of the screen: no vertical speed; horizontally the craft's speed once it has been seen.
      {"middle, seen before", -1, {7, 2}, {3, 4}, true, {7, 0}},
      {"middle, never seen", -1, {7, 2}, {3, 4}, false, {3, 0}},
  };
  for (const auto& c : cases) {
    ZoneView z[4];
    if (c.zone >= 0) z[c.zone] = {true, c.craft};
    std::optional<ke::Vec2> followed;
    if (c.remembered) followed = c.craft;
    ke::Vec2 t = cr::followTarget(c.camera, z[0], z[1], z[2], z[3], followed);
    EXPECT_NEAR(t.x, c.want.x, 1e-5f) << c.what;
    EXPECT_NEAR(t.y, c.want.y, 1e-5f) << c.what;
  }
}

TEST(CameraRules, ZoneLeftByTheCraftStillRemembersItsBody) {
  // Zones keep the body they saw after the craft leaves; only a zone the craft is in drives the camera.
  ZoneView top{false, ke::Vec2{0, 5}}, right{false, ke::Vec2{10, 0}}, none;
  ke::Vec2 t = cr::followTarget({2, 3}, top, none, right, none, ke::Vec2{4, 1});
  EXPECT_FLOAT_EQ(t.x, 4);
  EXPECT_FLOAT_EQ(t.y, 0);
}

TEST(CameraRules, FollowEasesByTheStepLength) {
  ke::Vec2 v = cr::followStep({0, 0}, {10, -5}, 0.02f);
  EXPECT_FLOAT_EQ(v.x, 2);
  EXPECT_FLOAT_EQ(v.y, -1);
  // A long step saturates at the target.
  v = cr::followStep({0, 0}, {10, -5}, 0.5f);
  EXPECT_FLOAT_EQ(v.x, 10);
}

TEST(CameraRules, GlideStopsOneStepShort) {
  // Size 5 -> 8 over 60 frames: 5, 5.05, ..., 7.95.
  float d = 5.0f - 8.0f;
  EXPECT_FLOAT_EQ(cr::glide(8.0f, d, 0, 60), 5.0f);
  EXPECT_NEAR(cr::glide(8.0f, d, 1, 60), 5.05f, 1e-5f);
  EXPECT_NEAR(cr::glide(8.0f, d, 59, 60), 7.95f, 1e-5f);
  ke::Vec3 p = cr::glide(ke::Vec3{0, 0, 0}, ke::Vec3{6, 0, 0}, 59, 60);
  EXPECT_NEAR(p.x, 0.1f, 1e-6f);
}

TEST(CameraRules, ParallaxDrift) {
  // Camera at 10 u/s, speed 1, 60 fps: the layer gives way by 10/60 per frame.
  ke::Vec3 p = cr::parallaxDrift({0, 0, 0}, {10, 0}, 1.0f / 60, 1.0f, 3.0f);
  EXPECT_NEAR(p.x, -10.0f / 60, 1e-6f);
  EXPECT_FLOAT_EQ(p.y, 0);
  // Exactly at the limit, and beyond it, the layer stays.
  EXPECT_EQ(cr::parallaxDrift({3, 0, 0}, {10, 0}, 1.0f / 60, 1.0f, 3.0f), (ke::Vec3{3, 0, 0}));
  EXPECT_EQ(cr::parallaxDrift({0, -4, 0}, {10, 0}, 1.0f / 60, 1.0f, 3.0f), (ke::Vec3{0, -4, 0}));
  // The drift factor never exceeds one frame's full velocity.
  p = cr::parallaxDrift({0, 0, 0}, {2, 1}, 1.0f, 5.0f, 10.0f);
  EXPECT_EQ(p, (ke::Vec3{-2, -1, 0}));
}

TEST(CameraRules, GlitchFadesAndClock) {
  EXPECT_FLOAT_EQ(cr::glitchFadeIn(0.6f, 0), 0);
  EXPECT_NEAR(cr::glitchFadeIn(0.6f, 9), 0.54f, 1e-6f);
  EXPECT_FLOAT_EQ(cr::glitchFadeOut(0.6f, 0), 0.6f);
  EXPECT_NEAR(cr::glitchFadeOut(0.6f, 9), 0.06f, 1e-6f);
  EXPECT_FLOAT_EQ(cr::advanceTimeX(1.0f, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(cr::advanceTimeX(99.9f, 0.05f), 99.95f);
  EXPECT_FLOAT_EQ(cr::advanceTimeX(99.99f, 0.02f), 0.0f);
}
