// Rotations read back as angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/math.hpp"

namespace {

// zDegrees() is the z of eulerDegrees(), computed alone: it must stay the same to the bit, since poses written back
// from physics and the particles' emitters go through it.
TEST(QuatAngles, ZDegreesIsEulerZToTheBit) {
  const ke::Quat cases[] = {
      ke::Quat::identity(),
      ke::Quat::fromZ(0.001f),
      ke::Quat::fromZ(37.5f),
      ke::Quat::fromZ(-90),
      ke::Quat::fromZ(179.999f),
      ke::Quat::fromZ(180),
      ke::Quat::fromZ(-180.0001f),
      ke::Quat::fromZ(359.9f),
      ke::Quat::fromZ(1234.5f),
      ke::Quat::euler(30, 0, 45),
      ke::Quat::euler(0, 70, -20),
      ke::Quat::euler(89.9f, 10, 200),
      {0, 0, 0.3f, 0.2f},        // not of unit length
      {0, 0, -0.7071f, -0.7071f},  // the other cover of the same turn
      {0.1f, -0.2f, 0.3f, -0.9f},
      {0, 0, 1e-20f, 1},
  };
  for (const ke::Quat& q : cases) {
    const float a = q.zDegrees(), b = q.eulerDegrees().z;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << q.x << " " << q.y << " " << q.z << " " << q.w << ": " << a << " vs " << b;
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
  }
  EXPECT_NEAR(ke::Quat::fromZ(-90).zDegrees(), 270, 1e-3);
}

// fromZ() is euler(0, 0, deg) without the identity turns: the same bits for every angle, signed zeros and
// non-finite angles included.
TEST(QuatAngles, FromZIsEulerToTheBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float angles[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-40f, 0.5f, -0.5f, 45, 90, -90, 179.99f, 180, -180, 270,
                          360, -360, 720.25f, -1234.5f, 1e7f, -3e9f, inf, -inf, std::nanf("")};
  for (float d : angles) {
    const ke::Quat a = ke::Quat::fromZ(d), b = ke::Quat::euler(0, 0, d);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << d << ": " << a.x << " " << a.y << " " << a.z << " " << a.w
                                                   << " vs " << b.x << " " << b.y << " " << b.z << " " << b.w;
  }
  for (int i = -3600; i <= 3600; ++i) {
    const float d = float(i) * 0.1f;
    const ke::Quat a = ke::Quat::fromZ(d), b = ke::Quat::euler(0, 0, d);
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << d;
  }
}

}  // namespace
