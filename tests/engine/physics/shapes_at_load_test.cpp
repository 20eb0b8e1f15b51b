// A scene's shapes are built during its load. Whatever happens between the load and the first step, the run must be
// the one it was when the first step built them: the same bodies, fixtures, broad-phase tree and contacts, in the
// same order, and the same reports. A poke that could change what the build made undoes it; one that cannot keeps it.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "physics_fixture.hpp"

namespace {

// Static walls and ledges, a trigger zone with a listener, a kinematic paddle and a few falling bodies, one of them
// resting on a ledge from the start.
std::string yard() {
  std::string objs = R"({"name":"floor","components":[{"type":"EdgeCollider2D","points":[[-12,0],[0,-1],[12,0]]}]},
    {"name":"wall","position":[-9,5],"components":[{"type":"BoxCollider2D","size":[1,10]}]},
    {"name":"ledge","position":[3,3],"rotation":10,"components":[{"type":"BoxCollider2D","size":[4,0.5]}],
      "children":[{"name":"lip","position":[1.8,0.4],"components":[{"type":"BoxCollider2D","size":[0.3,0.5]}]}]},
    {"name":"zone","position":[-3,2],"components":[{"type":"BoxCollider2D","size":[4,4],"isTrigger":true},
      {"type":"ContactLog","label":"zone"}]},
    {"name":"paddle","position":[6,1],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"},
      {"type":"BoxCollider2D","size":[3,0.3]}]},
    {"name":"sitter","position":[3,3.6],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.3},
      {"type":"ContactLog","label":"sitter"}]})";
  for (int i = 0; i < 6; ++i)
    objs += R"(,{"name":"b)" + std::to_string(i) + R"(","position":[)" + std::to_string(-6 + 2.2 * i) + "," +
            std::to_string(4 + 0.7 * i) + R"(],"components":[{"type":"Rigidbody2D","mass":)" + std::to_string(1 + i % 3) +
            R"(},{"type":"BoxCollider2D","size":[0.8,0.6]},{"type":"ContactLog","label":"b)" + std::to_string(i) + R"("}]})";
  return phys_test::scene(objs, R"({"gravity":[0,-9.81]})");
}

uint64_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Everything of Box2D's world that steers later steps, in its own order: bodies, their fixtures and fat boxes, the
// contacts and the broad-phase tree's shape.
std::string worldPrint(const b2World& w) {
  std::string s;
  auto add = [&s](uint64_t v) { s += std::to_string(v) + ","; };
  auto name = [](const b2Fixture* f) {
    return reinterpret_cast<ke::Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer)->gameObject().name;
  };
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    add(uint64_t(b->GetType()));
    add(bits(b->GetPosition().x)), add(bits(b->GetPosition().y)), add(bits(b->GetAngle()));
    add(bits(b->GetLinearVelocity().x)), add(bits(b->GetLinearVelocity().y)), add(bits(b->GetAngularVelocity()));
    add(bits(b->GetMass())), add(bits(b->GetInertia()));
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      s += name(f) + ":";
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        const b2AABB& a = f->GetAABB(i);
        add(bits(a.lowerBound.x)), add(bits(a.lowerBound.y)), add(bits(a.upperBound.x)), add(bits(a.upperBound.y));
      }
    }
    s += ";";
  }
  for (const b2Contact* c = w.GetContactList(); c; c = c->GetNext())
    s += name(c->GetFixtureA()) + "-" + name(c->GetFixtureB()) + (c->IsTouching() ? "*" : "") + ";";
  add(uint64_t(w.GetTreeHeight())), add(uint64_t(w.GetTreeBalance())), add(bits(w.GetTreeQuality()));
  add(uint64_t(w.GetProxyCount()));
  return s;
}

struct Flight {
  std::vector<std::string> prints;  // the world after each step
  std::vector<std::string> log;     // the reports
  std::string seen;                 // what the poke saw before the first step
  ke::Physics2D::LoadBuildStats stats;
};

using Poke = std::function<std::string(phys_test::World&)>;

Flight fly(const Poke& poke, bool atLoad) {
  Flight r;
  std::vector<std::string> log;
  phys_test::ContactLog::log = &log;
  {
    phys_test::World w(yard(), 3, [atLoad](ke::Physics2D& p) { p.setShapesAtLoad(atLoad); });
    EXPECT_TRUE(w.loaded()) << w.errors();
    if (poke) r.seen = poke(w);
    for (int i = 0; i < 90; ++i) {
      w.step();
      r.prints.push_back(worldPrint(w.physics().box2d()) + std::to_string(w.physics().stateHash()));
    }
    r.stats = w.physics().loadBuildStats();
  }
  phys_test::ContactLog::log = nullptr;
  r.log = log;
  return r;
}

struct Case {
  const char* what;
  bool kept;  // the build made at the load survives the poke
  Poke poke;
};

TEST(ShapesAtLoad, EveryPokeBeforeTheFirstStepGivesTheRunBuildingThenWouldGive) {
  using RB = ke::Rigidbody2D;
  const std::vector<Case> cases = {
      {"nothing", true, {}},
      {"a push and a torque", true,
       [](phys_test::World& w) {
         w.get<RB>("b1")->addForce({30, 5});
         w.get<RB>("b2")->addTorque(3);
         return std::string();
       }},
      {"a new velocity", true,
       [](phys_test::World& w) {
         w.get<RB>("b0")->setVelocity({2, 1});
         return std::string();
       }},
      {"a velocity with -0", false,
       [](phys_test::World& w) {
         w.get<RB>("b0")->setVelocity({-0.0f, 1});
         return std::string();
       }},
      {"a spin", false,
       [](phys_test::World& w) {
         w.get<RB>("b3")->setAngularVelocity(90);
         return std::string();
       }},
      {"an impulse", false,
       [](phys_test::World& w) {
         w.get<RB>("b4")->addImpulse({0, 3});
         return std::string();
       }},
      {"a static wall moved", false,
       [](phys_test::World& w) {
         w.obj("wall")->setPosition({-8, 5, 0});
         return std::string();
       }},
      {"a child of a static wall turned", false,
       [](phys_test::World& w) {
         w.obj("ledge/lip")->setLocalRotation(ke::Quat::fromZ(20));
         return std::string();
       }},
      {"a body placed elsewhere", false,
       [](phys_test::World& w) {
         w.obj("b2")->setPosition({1, 6, 0});
         return std::string();
       }},
      {"a body's mass", false,
       [](phys_test::World& w) {
         w.get<RB>("b5")->mass = 7;
         return std::string();
       }},
      {"a shape's size", false,
       [](phys_test::World& w) {
         auto* box = w.get<ke::BoxCollider2D>("ledge");
         box->size = {5, 0.5f};
         box->shapeChanged();
         return std::string();
       }},
      {"a new collider", false,
       [](phys_test::World& w) {
         w.obj("wall")->addComponent<ke::BoxCollider2D>()->size = {2, 1};
         return std::string();
       }},
      {"a new body", false,
       [](phys_test::World& w) {
         ke::GameObject* o = w.engine().world().createObject("late");
         o->setPosition({0, 8, 0});
         o->addComponent<RB>();
         o->addComponent<ke::BoxCollider2D>();
         return std::string();
       }},
      {"a wall destroyed", false,
       [](phys_test::World& w) {
         w.engine().destroyImmediate(w.obj("wall"));
         return std::string();
       }},
      {"a static shape handed to a body", false,
       [](phys_test::World& w) {
         w.obj("ledge/lip")->setParent(w.obj("b5"));
         return std::string();
       }},
      {"an object that holds no shape gains a child", true,
       [](phys_test::World& w) {
         w.engine().world().createObject("mark", w.obj("zone"));
         return std::string();
       }},
      {"what the poke sees: cached rays, fresh rays, simulated", true,
       [](phys_test::World& w) {
         auto& p = w.physics();
         const auto cached = p.raycast({-12, 5}, {1, 0}, 30, {}, false);
         std::string s = cached.collider ? cached.collider->gameObject().name : "-";
         s += w.get<ke::BoxCollider2D>("wall")->simulated() ? " sim" : " out";
         const auto fresh = p.raycast({-12, 5}, {1, 0}, 30);
         s += fresh.collider ? " " + fresh.collider->gameObject().name : " -";
         s += w.get<ke::BoxCollider2D>("wall")->simulated() ? " sim" : " out";
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Flight built = fly(c.poke, false);
    const Flight early = fly(c.poke, true);
    EXPECT_EQ(built.stats.built, 0);
    EXPECT_EQ(early.stats.built, 1);
    EXPECT_EQ(early.stats.kept, c.kept ? 1 : 0);
    EXPECT_EQ(early.stats.dropped, c.kept ? 0 : 1);
    EXPECT_EQ(early.seen, built.seen);
    ASSERT_EQ(early.prints.size(), built.prints.size());
    for (size_t i = 0; i < built.prints.size(); ++i) ASSERT_EQ(early.prints[i], built.prints[i]) << "after step " << i + 1;
    EXPECT_EQ(early.log, built.log);
  }
}

// The run above must show something: the falling bodies reach the floor, the zone hears them and the sitter stays
// on its ledge, so the prints would differ if the build order did.
TEST(ShapesAtLoad, TheYardHasContactsToGetWrong) {
  const Flight r = fly({}, true);
  EXPECT_NE(std::find(r.log.begin(), r.log.end(), "zone:enter"), r.log.end());
  EXPECT_NE(std::find(r.log.begin(), r.log.end(), "sitter:hit"), r.log.end());
  EXPECT_NE(r.prints.front(), r.prints.back());
  EXPECT_NE(r.prints.back().find('*'), std::string::npos);  // touching contacts
}

}  // namespace
