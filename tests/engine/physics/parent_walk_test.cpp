// A collider on a child belongs to the nearest body above it: a zone finds the craft's body and controller by looking
// upward from the collider it saw. Transforms and bodies follow each other both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "physics_fixture.hpp"

namespace {

struct Controller : ke::Component {
  KE_COMPONENT(Controller, ke::Component)
};

// On each trigger enter, looks up from the collider it saw.
struct Walker : ke::Component {
  KE_COMPONENT(Walker, ke::Component)
 public:
  ke::Rigidbody2D* body = nullptr;
  Controller* controller = nullptr;
  std::string tag;
  void onTriggerEnter(ke::Collider2D& other) override {
    body = other.attachedRigidbody();
    controller = other.gameObject().getInParent<Controller>();
    tag = other.gameObject().tag;
  }
};

const char* kCraft = R"(
  {"name":"zone","components":[{"type":"BoxCollider2D","size":[2,2],"isTrigger":true}]},
  {"name":"zone2","position":[0,10],"components":[{"type":"BoxCollider2D","size":[2,2],"isTrigger":true}]},
  {"name":"craft","position":[-3,0],"components":[{"type":"Rigidbody2D","gravityScale":0},
     {"type":"ContactLog","label":"craft"}],
   "children":[
     {"name":"skin","children":[{"name":"hull","tag":"Player","position":[0.5,0],
        "components":[{"type":"BoxCollider2D","size":[0.5,0.5]},{"type":"ContactLog","label":"hull"}]}]},
     {"name":"arm","position":[0,10],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
        {"type":"ContactLog","label":"arm"}],
      "children":[{"name":"claw","components":[{"type":"CircleCollider2D","radius":0.25}]}]}]}
)";

TEST(PhysicsParentWalk, FromAChildColliderToItsBodyAndController) {
  std::vector<std::string> log;
  phys_test::ContactLog::log = &log;
  phys_test::World w(phys_test::scene(kCraft));
  ASSERT_TRUE(w.loaded()) << w.errors();
  auto* walker = w.obj("zone")->addComponent<Walker>();
  w.obj("craft")->addComponent<Controller>();
  auto* craftBody = w.get<ke::Rigidbody2D>("craft");
  craftBody->setVelocity({5, 0});
  w.step(30);
  phys_test::ContactLog::log = nullptr;

  EXPECT_EQ(walker->tag, "Player");
  EXPECT_EQ(walker->body, craftBody);
  EXPECT_EQ(walker->controller, w.get<Controller>("craft"));
  auto* claw = w.get<ke::Collider2D>("craft/arm/claw");
  EXPECT_EQ(claw->attachedRigidbody(), w.get<ke::Rigidbody2D>("craft/arm"));
  // The body's object hears its own child's trigger, but not the claw's, which belongs to the arm's body.
  EXPECT_EQ(phys_test::sequenceOf(log, "craft"), "enter stay+");
  EXPECT_EQ(phys_test::sequenceOf(log, "hull"), "enter stay+");
  EXPECT_EQ(phys_test::sequenceOf(log, "arm"), "enter stay+");
}

TEST(PhysicsParentWalk, ChildShapesRideOnTheirBody) {
  phys_test::World w(phys_test::scene(kCraft));
  ASSERT_TRUE(w.loaded()) << w.errors();
  auto* hull = w.get<ke::Collider2D>("craft/skin/hull");
  w.get<ke::Rigidbody2D>("craft")->setVelocity({0, 5});
  w.step(20);  // up 2 units
  EXPECT_NEAR(w.obj("craft")->position().y, 2, 1e-4);
  auto at = w.physics().overlapPoint({-2.5f, 2});
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], hull);
  // Moving the child inside its body moves its shape.
  w.obj("craft/skin/hull")->setLocalPosition({-0.5f, 0, 0});
  at = w.physics().overlapPoint({-3.5f, 2});
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], hull);
  EXPECT_TRUE(w.physics().overlapPoint({-2.5f, 2}).empty());
}

TEST(PhysicsTransforms, MovingATransformTeleportsItsBody) {
  phys_test::World w(phys_test::scene(R"(
    {"name":"b","position":[0,0,5],"components":[{"type":"Rigidbody2D","gravityScale":0},
      {"type":"CircleCollider2D","radius":0.5}]},
    {"name":"holder","children":[{"name":"post","position":[1,-5],"components":[{"type":"BoxCollider2D"}]}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  auto* rb = w.get<ke::Rigidbody2D>("b");
  rb->setVelocity({1, 0});
  w.step();
  EXPECT_NEAR(w.obj("b")->position().x, 0.02, 1e-6);
  EXPECT_EQ(w.obj("b")->position().z, 5);  // write-back keeps z
  w.obj("b")->setPosition({10, 10, 5});
  w.step();
  EXPECT_NEAR(rb->position().x, 10.02, 1e-5);
  EXPECT_NEAR(rb->position().y, 10, 1e-5);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-6);  // a teleport keeps the velocity
  // A static collider follows its parent.
  auto* post = w.get<ke::Collider2D>("holder/post");
  ASSERT_EQ(w.physics().overlapPoint({1, -5}).size(), 1u);
  w.obj("holder")->setPosition({0, -20, 0});
  EXPECT_TRUE(w.physics().overlapPoint({1, -5}).empty());
  auto moved = w.physics().overlapPoint({1, -25});
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], post);
  // Rotations go both ways too.
  w.obj("b")->setRotation(ke::Quat::fromZ(90));
  w.step();
  EXPECT_NEAR(rb->rotation(), 90, 1e-3);
  rb->setAngularVelocity(90);
  w.step(10);
  EXPECT_NEAR(w.obj("b")->rotation().zDegrees(), 90 + 90 * 0.2, 0.3);  // less a little angular drag
}

TEST(PhysicsTransforms, ScaleStretchesShapes) {
  phys_test::World w(phys_test::scene(
      R"({"name":"big","scale":[4,1],"components":[{"type":"BoxCollider2D","size":[1,1],"offset":[0.25,0]}]})"));
  ASSERT_TRUE(w.loaded());
  EXPECT_EQ(w.physics().overlapPoint({2.9f, 0}).size(), 1u);   // (0.25 + 0.5) x 4 = 3
  EXPECT_TRUE(w.physics().overlapPoint({3.1f, 0}).empty());
  EXPECT_EQ(w.physics().overlapPoint({-0.9f, 0}).size(), 1u);  // (0.25 - 0.5) x 4 = -1
  w.obj("big")->setLocalScale({1, 1, 1});
  EXPECT_TRUE(w.physics().overlapPoint({2.9f, 0}).empty());
}

// Colliders remember their body and their pose inside it between steps; every change that moves either must still
// reach the shapes: a new parent, a body added or switched off, a scale above the body, a move inside it.
TEST(PhysicsParentWalk, ShapesFollowChangesOfTheirBodyAndAncestors) {
  phys_test::World w(phys_test::scene(R"(
    {"name":"holder","children":[
      {"name":"ship","components":[{"type":"Rigidbody2D","gravityScale":0}],
       "children":[{"name":"wing","position":[1,0],"components":[{"type":"BoxCollider2D","size":[0.5,0.5]}]}]}]},
    {"name":"post","position":[0,-5],"components":[{"type":"BoxCollider2D","size":[0.5,0.5]}]})"));
  ASSERT_TRUE(w.loaded()) << w.errors();
  auto* ship = w.get<ke::Rigidbody2D>("holder/ship");
  ke::GameObject* post = w.obj("post");
  auto* postShape = post->get<ke::Collider2D>();
  auto hits = [&](ke::Vec2 p, ke::Collider2D* c) {
    auto at = w.physics().overlapPoint(p);
    return std::find(at.begin(), at.end(), c) != at.end();
  };
  ship->setVelocity({0, 5});
  w.step(10);  // the ship is 1 unit up
  ASSERT_TRUE(hits({1, 1}, w.get<ke::Collider2D>("holder/ship/wing")));

  struct Case {
    const char* what;
    std::function<void()> change;
    ke::Vec2 inside;
    std::function<bool()> bound;  // the collider sits on the ship's body
  };
  std::vector<Case> cases = {
      {"a static post goes under the ship", [&] { post->setParent(w.obj("holder/ship")); }, {0, -5},
       [&] { return postShape->attachedRigidbody() == ship; }},
      {"it rides along once the ship moves", [&] { w.step(10); }, {0, -4}, [] { return true; }},
      {"the ship's body is switched off: the post is static again", [&] { ship->setEnabled(false); }, {0, -4},
       [] { return true; }},
      {"switched off, the post stays where it is", [&] { w.step(5); }, {0, -4}, [] { return true; }},
      {"the body comes back and carries it", [&] { ship->setEnabled(true), ship->setVelocity({0, 5}), w.step(10); },
       {0, -3}, [] { return true; }},
      {"a scale above the body stretches its shapes", [&] { w.obj("holder")->setLocalScale({3, 1, 1}); },
       {0.6f, -3}, [] { return true; }},
      {"a move inside the body moves the shape", [&] { post->setLocalPosition({1, -6, 0}); }, {3, -3},
       [] { return true; }},
      {"out from under the ship, on a body of its own", [&] {
         post->setParent(nullptr);
         post->addComponent<ke::Rigidbody2D>()->gravityScale = 0;
       }, {3, -3}, [&] { return postShape->attachedRigidbody() == post->get<ke::Rigidbody2D>(); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(hits(c.inside, postShape)) << c.what;
    EXPECT_TRUE(c.bound()) << c.what;
  }
  EXPECT_FALSE(hits({0, -5}, postShape));
}

}  // namespace
