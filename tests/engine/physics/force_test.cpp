// Forces against velocities: a force F on mass m changes the velocity by F / m x 0.02 over one step; impulses at
// once by J / m; drag damps; gravity ignores mass; the body's mass is its `mass` field, not its shapes' area.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace {

std::string bodyScene(const std::string& rbFields, const std::string& settings = R"({"gravity":[0,0]})") {
  return phys_test::scene(R"({"name":"b","components":[{"type":"Rigidbody2D")" + rbFields +
                              R"(},{"type":"BoxCollider2D","size":[2,2]}]})",
                          settings);
}

constexpr double kStep = 0.02;

TEST(PhysicsForces, OneStepOfForceChangesVelocityByForceOverMassTimesStep) {
  struct Case {
    ke::Vec2 force;
    float mass, drag;
  };
  const Case cases[] = {{{10, 0}, 1, 0}, {{0, -3}, 2.5f, 0}, {{7, 7}, 0.5f, 0}, {{-400, 250}, 40, 0}, {{10, 0}, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.force.x << "," << c.force.y << " m=" << c.mass << " drag=" << c.drag);
    phys_test::World w(bodyScene(R"(,"mass":)" + std::to_string(c.mass) + R"(,"linearDrag":)" + std::to_string(c.drag)));
    ASSERT_TRUE(w.loaded()) << w.errors();
    auto* rb = w.get<ke::Rigidbody2D>("b");
    w.step();  // settle: nothing moves without a force
    ASSERT_EQ(rb->velocity(), ke::Vec2(0, 0));
    rb->addForce(c.force);
    w.step();
    double damp = 1.0 / (1.0 + kStep * c.drag);
    ke::Vec2 v = rb->velocity();
    EXPECT_NEAR(v.x, c.force.x / c.mass * kStep * damp, 1e-5 * (1 + std::fabs(c.force.x / c.mass)));
    EXPECT_NEAR(v.y, c.force.y / c.mass * kStep * damp, 1e-5 * (1 + std::fabs(c.force.y / c.mass)));
    // The force was used up by that step.
    w.step();
    EXPECT_NEAR(rb->velocity().x, v.x * damp, 1e-6);
    EXPECT_NEAR(rb->velocity().y, v.y * damp, 1e-6);
  }
}

// A force from a fixed-step hook acts in that same step; the position moves by the new velocity x step.
struct Pusher : ke::Component {
  KE_COMPONENT(Pusher, ke::Component)
 public:
  int steps = 0;
  void fixedUpdate() override {
    if (steps++ == 0) gameObject().get<ke::Rigidbody2D>()->addForce({50, 0});
  }
};

TEST(PhysicsForces, AForceFromAFixedUpdateActsInThatStep) {
  phys_test::World w(bodyScene(R"(,"mass":2)"));
  auto* rb = w.get<ke::Rigidbody2D>("b");
  w.obj("b")->addComponent<Pusher>();
  w.step();  // the pusher starts, pushes in its first fixed update, then the step runs
  EXPECT_NEAR(rb->velocity().x, 50.0 / 2 * kStep, 1e-5);
  EXPECT_NEAR(w.obj("b")->position().x, 50.0 / 2 * kStep * kStep, 1e-6);
  w.step();
  EXPECT_NEAR(rb->velocity().x, 50.0 / 2 * kStep, 1e-5);
}

TEST(PhysicsForces, ImpulsesChangeVelocityAtOnce) {
  phys_test::World w(bodyScene(R"(,"mass":4)"));
  auto* rb = w.get<ke::Rigidbody2D>("b");
  rb->addImpulse({8, -2});
  EXPECT_NEAR(rb->velocity().x, 2, 1e-6);
  EXPECT_NEAR(rb->velocity().y, -0.5, 1e-6);
}

TEST(PhysicsForces, GravityIgnoresMassAndFollowsTheSceneAndTheScale) {
  for (float mass : {0.5f, 10.0f}) {
    phys_test::World w(bodyScene(R"(,"gravityScale":0.5,"mass":)" + std::to_string(mass), R"({"gravity":[0,-20]})"));
    ASSERT_TRUE(w.loaded());
    w.step();
    EXPECT_NEAR(w.get<ke::Rigidbody2D>("b")->velocity().y, -20 * 0.5 * kStep, 1e-5);
    EXPECT_EQ(w.physics().gravity(), ke::Vec2(0, -20));
  }
  phys_test::World dflt(phys_test::scene("", "{}"));
  EXPECT_NEAR(dflt.physics().gravity().y, -9.81f, 1e-6);
  phys_test::World bad(phys_test::scene("", R"({"gravity":[0]})"));
  EXPECT_NE(bad.errors().find("settings/gravity"), std::string::npos);
  EXPECT_NEAR(bad.physics().gravity().y, -9.81f, 1e-6);
}

TEST(PhysicsForces, KinematicAndStaticBodiesIgnoreForces) {
  for (const char* type : {"kinematic", "static"}) {
    SCOPED_TRACE(type);
    phys_test::World w(bodyScene(std::string(R"(,"bodyType":")") + type + "\"", R"({"gravity":[0,-9.81]})"));
    auto* rb = w.get<ke::Rigidbody2D>("b");
    rb->addForce({100, 100});
    rb->addImpulse({100, 100});
    w.step(5);
    EXPECT_EQ(rb->velocity(), ke::Vec2(0, 0));
    EXPECT_EQ(w.obj("b")->position(), ke::Vec3(0, 0, 0));
  }
  // A kinematic body moves by the velocity it is given, untouched by gravity.
  phys_test::World w(bodyScene(R"(,"bodyType":"kinematic")", R"({"gravity":[0,-9.81]})"));
  w.get<ke::Rigidbody2D>("b")->setVelocity({3, 0});
  w.step(50);
  EXPECT_NEAR(w.obj("b")->position().x, 3, 1e-4);
  EXPECT_EQ(w.obj("b")->position().y, 0);
}

TEST(PhysicsForces, FrozenRotationAndTorque) {
  phys_test::World w(bodyScene(R"(,"freezeRotation":true)"));
  auto* rb = w.get<ke::Rigidbody2D>("b");
  rb->addTorque(50);
  w.step(5);
  EXPECT_EQ(rb->angularVelocity(), 0);
  rb->freezeRotation = false;  // a field changed at run time is picked up at the next step
  w.step();
  rb->addTorque(50);
  w.step();
  EXPECT_GT(rb->angularVelocity(), 0);
  w.step(10);
  EXPECT_GT(w.obj("b")->rotation().zDegrees(), 0);
}

TEST(PhysicsForces, VelocityKeptWhileTheObjectIsInactive) {
  phys_test::World w(bodyScene(""));
  auto* rb = w.get<ke::Rigidbody2D>("b");
  rb->setVelocity({2, 1});
  w.obj("b")->setActive(false);
  EXPECT_FALSE(rb->simulated());
  EXPECT_EQ(rb->velocity(), ke::Vec2(2, 1));
  w.step(5);
  EXPECT_EQ(w.obj("b")->position(), ke::Vec3(0, 0, 0));
  w.obj("b")->setActive(true);
  w.step();
  EXPECT_NEAR(w.obj("b")->position().x, 2 * kStep, 1e-6);
}

}  // namespace
