// The overlap pass's memory must answer exactly as Box2D's own tests would, step after step, however the shapes
// slide, turn or get rebuilt; and it must actually spare most of those tests for shapes sliding past each other.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/physics/overlap_memo.hpp"

namespace {

// What the overlap pass asked Box2D before it had a memory.
bool box2dSays(const b2Fixture& f, const b2Fixture& g) {
  bool hit = false;
  for (int32 j = 0; j < g.GetShape()->GetChildCount() && !hit; ++j)
    hit = b2TestOverlap(f.GetAABB(0), g.GetAABB(j)) &&
          b2TestOverlap(f.GetShape(), 0, g.GetShape(), j, f.GetBody()->GetTransform(), g.GetBody()->GetTransform());
  return hit;
}

using MakeShape = std::function<void(b2Body&)>;

void box(b2Body& b, float hx, float hy, float angle = 0) {
  b2PolygonShape s;
  s.SetAsBox(hx, hy, {0, 0}, angle);
  b2FixtureDef d;
  d.shape = &s;
  d.isSensor = true;
  b.CreateFixture(&d);
}
void disc(b2Body& b, float r) {
  b2CircleShape s;
  s.m_radius = r;
  b2FixtureDef d;
  d.shape = &s;
  b.CreateFixture(&d);
}
void edge(b2Body& b, b2Vec2 a, b2Vec2 c) {
  b2EdgeShape s;
  s.SetTwoSided(a, c);
  b2FixtureDef d;
  d.shape = &s;
  b.CreateFixture(&d);
}
void chain(b2Body& b) {
  b2Vec2 v[4] = {{-3, -1}, {-1, 1}, {1, -1}, {3, 1}};
  b2ChainShape s;
  s.CreateChain(v, 4, {-5, -3}, {5, 3});
  b2FixtureDef d;
  d.shape = &s;
  b.CreateFixture(&d);
}
void hexagon(b2Body& b) {
  b2Vec2 v[6];
  for (int i = 0; i < 6; ++i) v[i] = {1.5f * std::cos(float(i) * 1.0472f), 1.1f * std::sin(float(i) * 1.0472f)};
  b2PolygonShape s;
  s.Set(v, 6);
  b2FixtureDef d;
  d.shape = &s;
  b.CreateFixture(&d);
}

struct Scene {
  b2World world{{0, 0}};
  b2Body* mover = nullptr;  // kinematic, like the camera's zones
  b2Body* still = nullptr;  // static, like a wall
  Scene(const MakeShape& moving, const MakeShape& fixed, b2Vec2 from) {
    b2BodyDef k;
    k.type = b2_kinematicBody;
    k.position = from;
    mover = world.CreateBody(&k);
    moving(*mover);
    b2BodyDef s;
    still = world.CreateBody(&s);
    fixed(*still);
  }
  b2Fixture& f() { return *mover->GetFixtureList(); }
  b2Fixture& g() { return *still->GetFixtureList(); }
  void step() { world.Step(1.0f / 60, 8, 3); }
};

struct Case {
  std::string name;
  MakeShape moving, fixed;
  b2Vec2 from, velocity;
};

// Each mover crosses the still shape at an angle, in small steps: far apart, about touching (inside Box2D's skin),
// deep inside, out the other side. Every answer must be Box2D's; most must come from memory.
TEST(OverlapMemo, AnswersAsBox2DWhileShapesSlideThroughEachOther) {
  const Case cases[] = {
      {"box through a wall box", [](b2Body& b) { box(b, 10, 1.5f); }, [](b2Body& b) { box(b, 2, 4); }, {-16, 3.9f}, {3, -0.4f}},
      {"box through a turned box", [](b2Body& b) { box(b, 1.5f, 8); }, [](b2Body& b) { box(b, 2, 0.5f, 0.6f); }, {-8, 0.3f}, {2.5f, 0.1f}},
      {"box through a disc", [](b2Body& b) { box(b, 1, 1); }, [](b2Body& b) { disc(b, 0.8f); }, {-5, 1.2f}, {2, -0.35f}},
      {"disc through a disc", [](b2Body& b) { disc(b, 0.45f); }, [](b2Body& b) { disc(b, 0.6f); }, {-4, 0.9f}, {1.5f, -0.25f}},
      {"disc along an edge", [](b2Body& b) { disc(b, 0.5f); }, [](b2Body& b) { edge(b, {-3, 0}, {3, 0.5f}); }, {-5, 1.5f}, {2, -0.4f}},
      {"box across a chain", [](b2Body& b) { box(b, 0.5f, 0.5f); }, [](b2Body& b) { chain(b); }, {-5, 2}, {2, -0.5f}},
      {"box through a hexagon", [](b2Body& b) { box(b, 3, 0.3f); }, [](b2Body& b) { hexagon(b); }, {-6, -1.6f}, {2.2f, 0.45f}},
      {"far from the origin", [](b2Body& b) { box(b, 10, 1.5f); }, [](b2Body& b) { box(b, 2, 4); }, {-16, 3.9f}, {3, -0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(c.moving, c.fixed, c.from);
    if (c.name == "far from the origin") {
      s.mover->SetTransform(c.from + b2Vec2(900, -400), 0);
      s.still->SetTransform({900, -400}, 0);
    }
    s.mover->SetLinearVelocity(c.velocity);
    ke::OverlapMemo memo;
    int overlapping = 0, changes = 0;
    bool last = false;
    for (int i = 0; i < 600; ++i) {
      const bool want = box2dSays(s.f(), s.g());
      ASSERT_EQ(memo.overlaps(s.f(), 0, s.g(), 1, 2), want) << "step " << i;
      memo.endPass();
      overlapping += want;
      changes += i > 0 && want != last;
      last = want;
      s.step();
    }
    EXPECT_GT(overlapping, 20);
    EXPECT_GE(changes, 2);  // it went in and came out
    const auto& n = memo.counts();
    if (s.g().GetShape()->GetChildCount() > 1)
      EXPECT_EQ(n.exact, 600u);  // a chain's pieces are tested every time
    else
      EXPECT_GT(n.remembered, 3 * (n.measured + n.exact)) << n.remembered << " remembered, " << n.measured << " measured";
  }
}

// Shapes crawling through Box2D's skin distance, where its float test could go either way: answers stay Box2D's.
TEST(OverlapMemo, ShapesAboutTouchingGoToBox2D) {
  for (float speed : {0.001f, 0.03f, 0.3f}) {
    SCOPED_TRACE(speed);
    Scene s([](b2Body& b) { box(b, 1, 1); }, [](b2Body& b) { box(b, 1, 1); }, {2.0205f, 0.2f});
    s.mover->SetLinearVelocity({-speed, 0});
    ke::OverlapMemo memo;
    for (int i = 0; i < 400; ++i) {
      ASSERT_EQ(memo.overlaps(s.f(), 0, s.g(), 1, 2), box2dSays(s.f(), s.g())) << "step " << i;
      memo.endPass();
      s.step();
    }
    EXPECT_GT(memo.counts().exact, 0u);
  }
}

// A turn in place, a teleport or a rebuilt shape ends what was remembered, even where the boxes still overlap.
TEST(OverlapMemo, TurnsTeleportsAndRebuiltShapesAreLookedAtAgain) {
  {
    Scene s([](b2Body& b) { box(b, 3, 0.2f); }, [](b2Body& b) { box(b, 0.5f, 0.5f); }, {0, 2});
    ke::OverlapMemo memo;
    auto ask = [&] {
      const bool got = memo.overlaps(s.f(), 0, s.g(), 1, 2);
      memo.endPass();
      EXPECT_EQ(got, box2dSays(s.f(), s.g()));
      return got;
    };
    EXPECT_FALSE(ask());  // the bar lies well above the box
    EXPECT_FALSE(ask());
    s.mover->SetTransform({0, 2}, 1.5708f);  // turned on the spot, it reaches down through the box
    EXPECT_TRUE(ask());
    s.mover->SetTransform({50, 2}, 1.5708f);
    EXPECT_FALSE(ask());
    s.mover->SetTransform({0, 2}, 1.5708f);
    EXPECT_TRUE(ask());
  }
  {
    // A small box over the big box's corner; the big box rebuilt as the disc inside it no longer reaches the small
    // one, though their boxes still overlap (Box2D may well put the new fixture where the old one was).
    Scene s([](b2Body& b) { box(b, 0.2f, 0.2f); }, [](b2Body& b) { box(b, 0.5f, 0.5f); }, {0.62f, 0.62f});
    ke::OverlapMemo memo;
    EXPECT_TRUE(memo.overlaps(s.f(), 0, s.g(), 1, 2));
    memo.endPass();
    s.still->DestroyFixture(&s.g());
    disc(*s.still, 0.5f);
    EXPECT_TRUE(b2TestOverlap(s.f().GetAABB(0), s.g().GetAABB(0)));
    EXPECT_FALSE(box2dSays(s.f(), s.g()));
    EXPECT_FALSE(memo.overlaps(s.f(), 0, s.g(), 1, 3));
  }
}

// Many pairs at once, in a different order each pass, walls replaced by new ones as it goes: each pair keeps its
// own answer, and the pairs of walls gone are dropped rather than piling up.
TEST(OverlapMemo, ManyPairsInAnyOrderWithWallsReplaced) {
  b2World world({0, 0});
  b2BodyDef k;
  k.type = b2_kinematicBody;
  b2Body* zone = world.CreateBody(&k);
  box(*zone, 10, 1.5f);
  zone->SetLinearVelocity({2, 0.3f});
  struct Wall {
    b2Body* body;
    uint64_t build;
  };
  std::vector<Wall> walls;
  auto wallAt = [&](int i, uint64_t build) {
    b2BodyDef d;
    d.position = {float(i % 20) * 1.5f - 12, float(i / 20) * 1.4f - 1.4f};
    b2Body* b = world.CreateBody(&d);
    box(*b, 0.6f, 0.3f, float(i) * 0.1f);
    return Wall{b, build};
  };
  for (int i = 0; i < 60; ++i) walls.push_back(wallAt(i, uint64_t(10 + i)));
  ke::OverlapMemo memo;
  b2Fixture& f = *zone->GetFixtureList();
  for (int pass = 0; pass < 300; ++pass) {
    if (pass >= 150) {
      const int i = pass % 60;
      world.DestroyBody(walls[size_t(i)].body);
      walls[size_t(i)] = wallAt(i, uint64_t(1000 + pass));
    }
    for (int n = 0; n < 60; ++n) {
      const int i = (n * 7 + pass * 13) % 60;  // another order each time
      b2Fixture& g = *walls[size_t(i)].body->GetFixtureList();
      ASSERT_EQ(memo.overlaps(f, 0, g, 1, walls[size_t(i)].build), box2dSays(f, g)) << "pass " << pass << " wall " << i;
    }
    memo.endPass();
    world.Step(1.0f / 60, 8, 3);
  }
  EXPECT_LE(memo.size(), 128u);  // 60 pairs asked about, 150 gone
  EXPECT_GT(memo.counts().remembered, 0u);
}

}  // namespace
