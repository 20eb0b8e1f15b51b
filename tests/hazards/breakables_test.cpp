// Loose objects knocked by player shots, and the wall a shot breaks and a death rebuilds; moving hazards go on
// through the death.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "hazards/breakingWall.hpp"
#include "hazards/hazard_fixture.hpp"
#include "hazards/rdmRotationOnStart.hpp"
#include "level/lvMaster.hpp"

using kestrel::breakingWall;
using kestrel::test::hazards::HazardScene;

namespace {

// A player shot (the game's first bullet template) flying from `from` at `v`.
ke::GameObject* shoot(ke::Engine& e, ke::Vec3 from, ke::Vec2 v) {
  // The result can be null, so the velocity is set only on a shot that was really made. The
  // velocity is given in world units per second and replaces whatever the body had at creation.
  ke::GameObject* b = e.instantiate(e.templateNamed("bullet0"), from, ke::Quat::identity());
  if (b) b->get<ke::Rigidbody2D>()->setVelocity(v);
  return b;
}

}  // namespace

// The two shots are identical except that the second flies 5 units higher, so the difference in
// outcome comes from the target and not from the shot.
TEST(LooseObject, WholeDegreeOrientationAndOnlyLightOnesAreKnockedAtFive) {
  HazardScene s("loose", 7);
  s.g.frames(1, 0);
  for (const char* n : {"Light", "Heavy", "Solid"}) {
    float a = s.angle(n);
    EXPECT_NEAR(a, std::round(a), 1e-3f) << n;
    // Rounding may give 0 to 359 but not 360, which would be a second way to write 0.
    EXPECT_LT(a, 359.5f) << n;
  }
  // A shot from the left, a little low: the light one flies off away from where it was hit.
  shoot(*s.e, {-2, -0.2f, 0}, {20, 0});
  shoot(*s.e, {-2, 4.8f, 0}, {20, 0});
  s.steps(12);
  ke::Vec2 v = s.comp<ke::Rigidbody2D>("Light")->velocity();
  // The shot flies at 20 but the target leaves at 5: the knock sets a fixed speed, and the hit
  // decides only its direction.
  EXPECT_NEAR(v.length(), 5, 0.05f);
  EXPECT_GT(v.x, 3) << "away from the hit on its left";
  EXPECT_GT(v.y, 0.5f) << "and from below";
  EXPECT_EQ(s.comp<ke::Rigidbody2D>("Heavy")->velocity(), ke::Vec2(0, 0)) << "mass 50 is not knocked";
}

TEST(LooseObject, SolidShotKnocksAwayFromTheContactPoint) {
  HazardScene s("loose");
  s.g.frames(1, 0);
  // A solid shot (a body with a collider that is not a trigger), coming straight down onto the top.
  s.g.addTemplate("solidShot", R"({"object":{"name":"shot","tag":"PlayerBullet","components":[
      {"type":"Rigidbody2D","mass":0.5,"gravityScale":0},{"type":"CircleCollider2D","radius":0.1}]}})");
  ke::GameObject* b = s.e->instantiate(s.e->templateNamed("solidShot"), {0, 11.5f, 0}, ke::Quat::identity());
  b->get<ke::Rigidbody2D>()->setVelocity({0, -20});
  s.steps(10);
  ke::Vec2 v = s.comp<ke::Rigidbody2D>("Solid")->velocity();
  EXPECT_NEAR(v.length(), 5, 0.05f);
  // With the speed near 5, a downward part beyond 4.9 leaves at most about 1.2 sideways, so the
  // push must be almost vertical.
  EXPECT_LT(v.y, -4.9f) << "pushed straight down, away from the top";
  // Equal points give no direction to normalise, so the result must be a zero vector and not a NaN
  // that would spread into the body's velocity.
  EXPECT_EQ(kestrel::rdmRotationOnStart::knock({1, 1}, {1, 1}), ke::Vec2(0, 0)) << "a hit at the centre: no push";
}

struct WallLevel : ::testing::Test {
  kestrel::test::GameFixture g;
  kestrel::lvMaster* m = nullptr;
  breakingWall* wall = nullptr;
  ke::GameObject* wallObj = nullptr;

  void SetUp() override {
    g.addSceneFile(kestrel::test::testFile("hazards/fixtures/wall_level.json"), "1");
    g.addTemplateFile(kestrel::test::testFile("level/fixtures/testcraft.json"));
    g.boot();
    ASSERT_NE(g.startLoader(), nullptr);
    ASSERT_TRUE(g.load("1")) << g.logText();
    m = g.engine().world().find("master")->get<kestrel::lvMaster>();
    wallObj = g.engine().world().find("Wall");
    wall = wallObj->get<breakingWall>();
    // The craft doesn't exist right after the load; the tests need it, so setup waits and then
    // insists on it.
    g.seconds(2.2f);  // level 1 has no objectives panel
    ASSERT_NE(m->currentplayer.get(), nullptr);
  }
  ke::Engine& e() { return g.engine(); }
  // Counts only shattered copies: they stand at the top level, while the wall's own hidden Pieces
  // template has a parent and is left out. Copies already marked for destruction don't count
  // either.
  int copies() {
    int n = 0;
    for (auto& o : e().world().objects())
      if (!o->pendingDestroy() && o->name == "Pieces" && !o->parent()) ++n;
    return n;
  }
  // True only while the sprite and collider of the first child and the collider on the wall itself
  // are all enabled; one of them switched off makes it false.
  bool whole() {
    ke::GameObject* w0 = wallObj->child(0);
    return w0->get<ke::SpriteRenderer>()->enabled() && w0->get<ke::BoxCollider2D>()->enabled() &&
           wallObj->get<ke::BoxCollider2D>()->enabled();
  }
  // At 25 units per second the shot can cover 7.5 units in these 0.3 seconds. Nothing is checked
  // here, so callers look at the wall afterwards.
  void hit() {
    shoot(e(), {2, 0.3f, 0}, {25, 0});
    g.seconds(0.3f);
  }
  // Switches the craft off first and then asks the master for a respawn. A failed assertion here
  // returns only from this helper, and the calling test runs on.
  void die() {
    ke::GameObject* c = m->currentplayer.get();
    ASSERT_NE(c, nullptr);
    c->setActive(false);
    m->respawn();
  }
};

TEST_F(WallLevel, AShotShattersItOnceSidewaysAndDownWithParticlesAndSound) {
  ASSERT_TRUE(whole());
  shoot(e(), {2, 0.3f, 0}, {25, 0});
  // Stops at the first frame that shows the break, so the pieces' velocities are read before drag
  // has changed them much.
  ASSERT_TRUE(g.framesUntil([&] { return wall->has; }, 60));
  EXPECT_TRUE(wall->has);
  EXPECT_FALSE(whole()) << "the wall and both its colliders are off";
  ASSERT_EQ(copies(), 1);
  ke::GameObject* pieces = wall->newexpobj.get();
  ASSERT_NE(pieces, nullptr);
  EXPECT_TRUE(pieces->activeInHierarchy());
  EXPECT_FALSE(wallObj->findChild("Pieces")->activeSelf()) << "the original stays hidden";
  EXPECT_NEAR(pieces->localScale().y, 1.5f, 1e-5f) << "the wall's scale carries over";
  ASSERT_EQ(pieces->childCount(), 10);
  int level = 0;
  for (ke::GameObject* p : pieces->children()) {
    ke::Vec2 v = p->get<ke::Rigidbody2D>()->velocity();
    EXPECT_LE(std::fabs(v.x), 1.0f);
    EXPECT_TRUE(v.y == 0 || std::fabs(v.y + 1) < 0.01f) << "never upward: " << v.y;  // drag of one step at most
    level += v.y == 0;
  }
  // Of the ten pieces at least one must fly level and at least one downward, so giving them all
  // the same vertical speed would fail.
  EXPECT_GT(level, 0);
  EXPECT_LT(level, 10);
  EXPECT_TRUE(pieces->get<ke::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(pieces->get<ke::AudioSource>()->isPlaying());
  hit();
  EXPECT_EQ(copies(), 1) << "shooting a broken wall again does nothing";
}

TEST_F(WallLevel, ADeathRebuildsItBeforeTheNextCraftWhileSawsAndBarsGoOn) {
  hit();
  ASSERT_TRUE(wall->has);
  ke::Vec3 blade = e().world().findPath("Saw/scie")->position();
  float bar = e().world().find("Bar")->rotation().zDegrees();
  die();
  g.seconds(1.0f);
  EXPECT_TRUE(wall->has) << "the dead craft is still there";
  // With the second already waited this makes 1.5 seconds, so the rebuild has to fall between 1.0
  // and 1.5 seconds after the death, while no craft exists.
  g.seconds(0.5f);
  EXPECT_EQ(m->currentplayer.get(), nullptr);
  EXPECT_FALSE(wall->has);
  EXPECT_TRUE(whole());
  EXPECT_EQ(copies(), 0);
  EXPECT_NE(e().world().findPath("Saw/scie")->position(), blade) << "saws keep moving through a death";
  EXPECT_NE(e().world().find("Bar")->rotation().zDegrees(), bar);
  // The next life: the death panel, a tap, a new craft, and the wall breaks again.
  g.seconds(0.5f);
  g.tap();
  g.seconds(1.2f);
  ASSERT_NE(m->currentplayer.get(), nullptr);
  EXPECT_TRUE(whole());
  hit();
  EXPECT_TRUE(wall->has);
  EXPECT_EQ(copies(), 1);
}

TEST(BreakingWall, WithoutAMasterItNeverRebuilds) {
  kestrel::test::GameFixture g;
  g.addScene("W", R"({"format":1,"settings":{"gravity":[0,0]},"objects":[{"template":"breakableWall","name":"Wall"}]})");
  ke::Engine& e = g.boot();
  ASSERT_TRUE(g.load("W")) << g.logText();
  g.frames(2);
  breakingWall* w = e.world().find("Wall")->get<breakingWall>();
  shoot(e, {-3, 0, 0}, {25, 0});
  g.seconds(0.5f);
  ASSERT_TRUE(w->has);
  // Longer than the 1.5 seconds within which a wall with a master is whole again, so a rebuild
  // would have shown by now.
  g.seconds(2);
  EXPECT_TRUE(w->has);
  // Multiplies component by component: 2 x -1 = -2 and 3 x 0.5 = 1.5.
  EXPECT_EQ(w->mult({2, 3}, {-1, 0.5f}), ke::Vec2(-2, 1.5f));
}
