// Rotations read back as angles.
#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
