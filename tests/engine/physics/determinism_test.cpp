// The same scripted run gives a bit-identical world: in two fresh engines in this process and in a fresh process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "physics_fixture.hpp"

namespace {

// A box of edges holding a heap of boxes, discs and polygons, a gusty effector zone and a kinematic paddle.
std::string heapScene() {
  std::string objs = R"({"name":"walls","components":[{"type":"EdgeCollider2D","loop":true,
      "points":[[-10,-1],[-10,20],[10,20],[10,-1]]}]},
    {"name":"gust","position":[4,4],"components":[{"type":"BoxCollider2D","size":[4,6],"isTrigger":true},
      {"type":"AreaEffector2D","forceMagnitude":30,"forceAngle":110,"forceVariation":25}]},
    {"name":"paddle","position":[-4,1],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
      {"type":"BoxCollider2D","size":[5,0.4]}]})";
  for (int i = 0; i < 24; ++i) {
    float x = -8.0f + float(i % 8) * 2.1f, y = 3.0f + float(i / 8) * 2.3f;
    std::string shape = i % 3 == 0   ? R"({"type":"BoxCollider2D","size":[0.9,0.7],"bounciness":0.3})"
                        : i % 3 == 1 ? R"({"type":"CircleCollider2D","radius":0.45,"friction":0.1})"
                                     : R"({"type":"PolygonCollider2D","points":[[-0.5,-0.4],[0.5,-0.4],[0.6,0.2],[0,0.6],[-0.6,0.2]]})";
    objs += R"(,{"name":"b)" + std::to_string(i) + R"(","position":[)" + std::to_string(x) + "," + std::to_string(y) +
            "],\"rotation\":" + std::to_string(i * 17) + R"(,"components":[{"type":"Rigidbody2D","mass":)" +
            std::to_string(0.5 + 0.25 * (i % 5)) + R"(,"linearDrag":0.1},)" + shape + "]}";
  }
  return phys_test::scene(objs, R"({"gravity":[0,-9.81]})");
}

uint64_t runHash(int steps, float nudge = 0) {
  phys_test::World w(heapScene(), 7);
  if (!w.loaded()) return 0;
  w.get<ke::Rigidbody2D>("paddle")->setAngularVelocity(40);
  if (nudge != 0) w.obj("b5")->setPosition(w.obj("b5")->position() + ke::Vec3(nudge, 0, 0));
  for (int k = 0; k < steps; ++k) {
    // Scripted pokes, as game code would give.
    if (k % 200 == 50) w.get<ke::Rigidbody2D>("b3")->addImpulse({2.5f, 6});
    if (k % 300 == 120) w.get<ke::Rigidbody2D>("b10")->setVelocity({-4, 3});
    w.step();
  }
  return w.physics().stateHash();
}

constexpr int kSteps = 3000;

TEST(PhysicsDeterminism, FreshEnginesAgreeBitForBit) {
  uint64_t a = runHash(kSteps);
  uint64_t b = runHash(kSteps);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a, b);
  // The hash sees the state: a different moment or a hair's difference in one body changes it.
  EXPECT_NE(runHash(kSteps - 1), a);
  EXPECT_NE(runHash(kSteps, 1e-4f), a);
}

TEST(PhysicsDeterminism, AFreshProcessAgrees) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    uint64_t h = runHash(kSteps);
    ssize_t n = ::write(fds[1], &h, sizeof h);
    ::_exit(n == sizeof h ? 0 : 1);
  }
  ::close(fds[1]);
  uint64_t child = 0;
  ssize_t got = ::read(fds[0], &child, sizeof child);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(got, ssize_t(sizeof child));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child, runHash(kSteps));
}

// The effector's random gusts come from the engine's seeded random numbers.
TEST(PhysicsDeterminism, TheSeedSteersTheGusts) {
  auto hashWithSeed = [](uint64_t seed) {
    phys_test::World w(heapScene(), seed);
    w.step(400);
    return w.physics().stateHash();
  };
  EXPECT_EQ(hashWithSeed(3), hashWithSeed(3));
  EXPECT_NE(hashWithSeed(3), hashWithSeed(4));
}

}  // namespace
