// Colliders the physics leaves alone between steps (nothing about them changed) must still follow every change
// that matters: fields said to have changed, a parent moved or scaled, a collider added, disabled or re-parented,
// one collider among several on an object.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/box_collider2d.hpp"
#include "physics_fixture.hpp"

namespace {

const char* kScene = R"(
  {"name":"wall","position":[0,0],"components":[
     {"type":"BoxCollider2D","offset":[-2,0],"size":[1,1]},
     {"type":"BoxCollider2D","offset":[0,0],"size":[1,1]},
     {"type":"BoxCollider2D","offset":[2,0],"size":[1,1]}]},
  {"name":"rig","position":[0,10],"children":[
     {"name":"arm","position":[1,0],"components":[
        {"type":"BoxCollider2D","offset":[0,0],"size":[1,1]},
        {"type":"BoxCollider2D","offset":[0,2],"size":[1,1]}]}]},
  {"name":"craft","position":[20,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"}],"children":[
     {"name":"fin","position":[0,3],"components":[{"type":"BoxCollider2D","size":[1,1]}]}]}
)";

ke::BoxCollider2D* nth(ke::GameObject* o, int i) {
  int k = 0;
  for (auto& c : o->components())
    if (auto* b = dynamic_cast<ke::BoxCollider2D*>(c.get()); b && k++ == i) return b;
  return nullptr;
}

TEST(PhysicsColliderSync, UntouchedCollidersStillFollowWhatChanged) {
  struct Case {
    const char* name;
    std::function<void(phys_test::World&)> change;
    std::vector<ke::Vec2> found, gone;  // points inside a collider after the change, and points left empty
  };
  const Case cases[] = {
      {"nothing changed", [](phys_test::World&) {}, {{-2, 0}, {0, 0}, {2, 0}, {1, 10}, {1, 12}}, {{0, 2}}},
      {"the middle one's fields, said to have changed",
       [](phys_test::World& w) {
         nth(w.obj("wall"), 1)->offset = {0, 3};
         nth(w.obj("wall"), 1)->shapeChanged();
       },
       {{-2, 0}, {0, 3}, {2, 0}}, {{0, 0}}},
      {"the middle one's fields, not said: left as they were until the object moves",
       [](phys_test::World& w) { nth(w.obj("wall"), 1)->offset = {0, 3}; }, {{0, 0}}, {{0, 3}}},
      {"the object moved after a silent write: the fields are read again",
       [](phys_test::World& w) {
         nth(w.obj("wall"), 1)->offset = {0, 3};
         w.obj("wall")->setPosition({0, 0.25f});
       },
       {{-2, 0.25f}, {0, 3.25f}, {2, 0.25f}}, {{0, 0}}},
      {"a parent moved", [](phys_test::World& w) { w.obj("rig")->setPosition({5, 10}); }, {{6, 10}, {6, 12}},
       {{1, 10}, {1, 12}}},
      {"a parent moved, then again a step later",
       [](phys_test::World& w) {
         w.obj("rig")->setPosition({5, 10});
         w.step(1);
         w.obj("rig")->setPosition({-5, 10});
       },
       {{-4, 10}, {-4, 12}}, {{6, 10}, {1, 10}}},
      // The body's own write-back touches the fin's chain every step without changing where it sits on the body.
      {"a collider on a body's child, moved on the body",
       [](phys_test::World& w) { w.obj("craft/fin")->setLocalPosition({0, 6, 0}); }, {{20, 6}}, {{20, 3}}},
      {"a parent scaled", [](phys_test::World& w) { w.obj("rig")->setLocalScale({2, 2, 1}); }, {{2, 10}, {2, 14}, {2.9f, 10.9f}},
       {{0.5f, 10}, {2, 12}}},
      {"a collider added at run time",
       [](phys_test::World& w) {
         auto* b = w.obj("wall")->addComponent<ke::BoxCollider2D>();
         b->offset = {4, 0};
         b->shapeChanged();
       },
       {{-2, 0}, {0, 0}, {2, 0}, {4, 0}}, {}},
      {"the first one disabled", [](phys_test::World& w) { nth(w.obj("wall"), 0)->setEnabled(false); },
       {{0, 0}, {2, 0}}, {{-2, 0}}},
      {"the arm put on the craft's body, keeping its place",
       [](phys_test::World& w) { w.obj("rig/arm")->setParent(w.obj("craft")); }, {{1, 10}, {1, 12}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phys_test::World w(phys_test::scene(kScene));
    ASSERT_TRUE(w.loaded()) << w.errors();
    w.step(3);  // long enough for everything to be left alone
    c.change(w);
    w.step(2);
    for (ke::Vec2 p : c.found) EXPECT_EQ(w.physics().overlapPoint(p).size(), 1u) << p.x << ", " << p.y;
    for (ke::Vec2 p : c.gone) EXPECT_TRUE(w.physics().overlapPoint(p).empty()) << p.x << ", " << p.y;
  }
}

// Once on the craft's body, the arm's colliders ride with it; moved back off, they stay where they were left.
TEST(PhysicsColliderSync, CollidersMovedOntoABodyRideWithIt) {
  phys_test::World w(phys_test::scene(kScene));
  ASSERT_TRUE(w.loaded()) << w.errors();
  w.step(3);
  w.obj("rig/arm")->setParent(w.obj("craft"));
  w.get<ke::Rigidbody2D>("craft")->setVelocity({0, -50});
  w.step(10);  // 10 steps of 20 ms: 10 down
  EXPECT_EQ(w.physics().overlapPoint({1, 0}).size(), 1u);
  EXPECT_EQ(w.physics().overlapPoint({1, 2}).size(), 1u);
  w.get<ke::Rigidbody2D>("craft")->setVelocity({0, 0});
  w.obj("craft/arm")->setParent(nullptr);
  w.step(3);
  EXPECT_EQ(w.physics().overlapPoint({1, 0}).size(), 1u);
  EXPECT_TRUE(w.physics().overlapPoint({1, 10}).empty());
}

}  // namespace
