// Missiles, mines, lasers and switches, in tests/hazards/fixtures/blasts.json: the craft at the origin, a missile
// launcher at (20, 0) whose trigger line is at x = 14, a mine at (0, 20), a laser at (0, -20) resting upward under a
// deadly ceiling at y = -11, its switch at (6, -20), and a solid wall at x = 40.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/render/line_renderer.hpp"
#include "hazards/laserBeam.hpp"
#include "hazards/mineScript.hpp"
#include "hazards/missileScript.hpp"
#include "hazard_scene.hpp"

using kestrel::missileScript;
using kestrel::test::HazardScene;

namespace {

ke::GameObject* missileAt(HazardScene& s, ke::Vec3 p, ke::GameObject* target) {
  ke::GameObject* m = s.spawn("missile", p);
  m->get<missileScript>()->target = target;
  return m;
}
ke::GameObject* marker(HazardScene& s, ke::Vec3 p) {
  ke::GameObject* o = s.e->world().createObject("Far");
  o->setPosition(p);
  return o;
}
float laserAngle(HazardScene& s) { return s.obj("LaserMount/laser")->rotation().zDegrees(); }

}  // namespace

TEST(MissileLauncher, EveryEntryLaunchesOneMissileAtTheCraft) {
  HazardScene s("blasts");
  for (int i = 1; i <= 3; ++i) {
    s.placeCraft({13.3f, 0, 0}, {8, 0});  // into the trigger line, then back out
    s.frames(4);
    s.placeCraft({0, 0, 0});
    s.frames(2);
    ASSERT_EQ(s.count("missile"), i);
  }
  for (ke::GameObject* m : s.named("missile")) {
    EXPECT_EQ(m->get<missileScript>()->target.get(), s.craft());
    EXPECT_NEAR(m->position().x, 20, 1.0);  // launched from the silo, barely under way
  }
  // And from the driver: one more, at whatever it is given.
  s.call("Launcher", "shootMissile", "shoot", nlohmann::json::array({"craft"}));
  EXPECT_EQ(s.count("missile"), 4);
}

TEST(Missile, SpeedsUpAndTurnsTowardItsTarget) {
  HazardScene s("blasts");
  ke::GameObject* m = missileAt(s, {20, 4, 0}, s.craft());
  s.frames(1);
  s.seconds(1.0f);
  auto* ms = m->get<missileScript>();
  // lerp(v, 6.5, 3 dt) each frame for 60 frames: 6.5 x (1 - 0.95^60)
  EXPECT_NEAR(ms->targetspeed, 6.5f * (1 - std::pow(0.95f, 60.0f)), 0.15f);
  const float toCraft = std::atan2(-m->position().y, -m->position().x) * ke::kRad2Deg + 360;
  EXPECT_NEAR(m->rotation().zDegrees(), toCraft, 2.0f);
  EXPECT_LT(m->position().x, 18);
}

TEST(Missile, ReachingTheCraftKillsItAndGoesOffOnceTheCraftIsGone) {
  HazardScene s("blasts");
  ke::ObjRef m(missileAt(s, {6, 0, 0}, s.craft()));
  s.seconds(2.5f);
  EXPECT_TRUE(s.pilot().dead);
  EXPECT_TRUE(m);  // the dead craft's copy still exists: the missile waits on it
  s.e->destroy(s.craft());
  s.frames(2);
  EXPECT_FALSE(m);
  EXPECT_EQ(s.count("missileExplosion"), 1);
}

TEST(Missile, ExplodesOnWallsButNotOnOtherMissiles) {
  HazardScene s("blasts");
  ke::GameObject* far = marker(s, {100, 0, 0});
  ke::ObjRef a(missileAt(s, {36, 0.1f, 0}, far)), b(missileAt(s, {36, -0.1f, 0}, far));
  s.frames(10);  // overlapping the whole time
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  s.seconds(2.0f);  // into the wall at x = 39.5
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  ASSERT_EQ(s.count("missileExplosion"), 2);
  EXPECT_NEAR(s.named("missileExplosion")[0]->position().x, 39.3, 0.3);
}

TEST(Missile, ExplodesWhenItsTargetIsDestroyedNotWhenTheCraftDies) {
  HazardScene s("blasts");
  ke::ObjRef m(missileAt(s, {0, 60, 0}, s.craft()));
  s.frames(3);
  s.craft()->setActive(false);  // dying: the copy still exists
  s.seconds(0.5f);
  EXPECT_TRUE(m);
  s.e->destroy(s.craft());
  s.frames(2);
  EXPECT_FALSE(m);
  EXPECT_EQ(s.count("missileExplosion"), 1);
  // One that never had a target goes on its first frame.
  ke::ObjRef lost(s.spawn("missile", {0, 70, 0}));
  s.frames(2);
  EXPECT_FALSE(lost);
}

TEST(Missile, ThatKeepsMissingExplodesTenSecondsAfterItsFirstFrame) {
  HazardScene s("blasts");
  ke::ObjRef m(missileAt(s, {0, 60, 0}, marker(s, {0, 5000, 0})));
  s.frames(1);  // its first frame
  s.seconds(9.9f);
  EXPECT_TRUE(m);
  s.seconds(0.15f);
  EXPECT_FALSE(m);
  EXPECT_EQ(s.count("missileExplosion"), 1);
}

TEST(Mine, TheCraftSetsItOffAndTheBlastKills) {
  HazardScene s("blasts");
  s.placeCraft({0, 18.7f, 0});  // inside the sensor ring, clear of the mine's body
  s.frames(3);
  auto* mine = s.obj("mineA/sensor")->get<kestrel::mineScript>();
  EXPECT_TRUE(mine->has);
  EXPECT_EQ(s.obj("mineA")->get<ke::Animator>()->currentState(), "exp");
  EXPECT_FALSE(s.obj("mineA/Sparks")->get<ke::ParticleSystem>()->isPlaying());
  EXPECT_EQ(s.count("audioMine"), 0);
  s.seconds(0.15f);
  EXPECT_TRUE(s.obj("mineA/Sparks")->get<ke::ParticleSystem>()->isPlaying());
  ASSERT_EQ(s.count("audioMine"), 1);
  EXPECT_TRUE(s.named("audioMine")[0]->get<ke::AudioSource>()->isPlaying());
  EXPECT_EQ(s.named("audioMine")[0]->position(), (ke::Vec3{0, 20, 0}));
  s.frames(3);
  EXPECT_TRUE(s.pilot().dead);
  EXPECT_TRUE(s.obj("mineA")->activeSelf());  // the mine stays
}

TEST(Mine, AShotSetsItOffATouchWhileGoingOffDoesNothingAndItReArmsAfterFiveSeconds) {
  HazardScene s("blasts");
  s.spawn("bullet0", {1, 20, 0});
  s.frames(3);
  auto* mine = s.obj("mineA/sensor")->get<kestrel::mineScript>();
  ASSERT_TRUE(mine->has);
  s.seconds(1.0f);
  EXPECT_EQ(s.count("audioMine"), 1);
  s.spawn("bullet0", {-1, 20, 0});  // going off: nothing
  s.seconds(3.9f);                  // 5.0 s since the first touch
  EXPECT_TRUE(mine->has);
  EXPECT_EQ(s.count("audioMine"), 0);  // the first bang has removed itself
  s.spawn("bullet0", {0, 21, 0});
  s.seconds(0.1f);
  EXPECT_EQ(s.count("audioMine"), 0);
  s.seconds(0.2f);  // 5.3 s: armed again
  EXPECT_FALSE(mine->has);
  s.spawn("bullet0", {0, 19, 0});
  s.seconds(0.3f);
  EXPECT_TRUE(mine->has);
  EXPECT_EQ(s.count("audioMine"), 1);
}

TEST(Laser, RestsOutOfRangeFollowsTheCraftInRangeAndKillsThroughTheShield) {
  HazardScene s("blasts");
  s.frames(2);
  EXPECT_EQ(s.get("LaserMount/laser", "laserScript", "player"), "#" + std::to_string(s.craft()->id()));
  EXPECT_NEAR(laserAngle(s), 0, 1e-3);
  // Resting upward, the beam stops under the deadly ceiling.
  auto* beam = s.obj("LaserMount/laser")->get<kestrel::laserBeam>();
  EXPECT_NEAR(beam->length, 8.5f, 0.02f);
  auto* line = s.obj("LaserMount/laser/Line")->get<ke::LineRenderer>();
  EXPECT_NEAR(line->getPosition(1).y, -11.5f, 0.02f);

  // Exactly zoneAttack away is out of range: it stays at rest.
  s.placeCraft({12, -20, 0});
  s.seconds(1.0f);
  EXPECT_NEAR(laserAngle(s), 0, 1e-3);
  EXPECT_FALSE(s.pilot().dead);

  // Within range it turns its up axis toward the craft, and the beam kills at every shield level.
  s.set("craft", "PlayerScript", "shield", 4);
  s.placeCraft({-6, -20, 0});
  s.seconds(0.3f);
  EXPECT_GT(laserAngle(s), 1.0f);
  EXPECT_LT(laserAngle(s), 89.0f);
  s.seconds(3.0f);
  EXPECT_TRUE(s.pilot().dead);
  EXPECT_NEAR(laserAngle(s), 90, 1.0f);  // still toward where it died: the copy exists
  EXPECT_NEAR(beam->length, 30.0f, 0.05f);  // the craft does not stop the beam; nothing else is that way
}

TEST(Laser, SnapsToRestWhenTheCraftIsGoneAndTakesTheNextOne) {
  HazardScene s("blasts");
  s.placeCraft({-6, -20, 0});
  s.seconds(2.0f);
  ASSERT_GT(laserAngle(s), 45);
  s.e->destroy(s.craft());
  s.frames(2);
  EXPECT_NEAR(laserAngle(s), 0, 1e-3);
  EXPECT_TRUE(s.get("LaserMount/laser", "laserScript", "player").is_null());
  ke::GameObject* next = s.spawn("player", {6, -22, 0});
  s.master().currentplayer = next;
  s.frames(2);
  EXPECT_EQ(s.get("LaserMount/laser", "laserScript", "player"), "#" + std::to_string(next->id()));
  s.seconds(2.0f);
  EXPECT_LT(laserAngle(s), 360 - 45.0f);
  EXPECT_GT(laserAngle(s), 180.0f);
}

TEST(Switch, AShotTurnsItsLaserOffForGood) {
  HazardScene s("blasts");
  s.frames(2);
  // The craft shoots at the switch, through the driver as a player's tap would.
  s.call("craft", "PlayerScript", "goshoot", nlohmann::json::array({6, -20, 0}));
  s.placeCraft({0, 0, 0});
  s.seconds(1.2f);
  EXPECT_FALSE(s.obj("LaserMount")->activeSelf());
  EXPECT_TRUE(s.obj("Switch/Green")->activeSelf());
  EXPECT_FALSE(s.obj("Switch/Red")->activeSelf());
  EXPECT_TRUE(s.obj("Switch/Burst")->get<ke::ParticleSystem>()->isPlaying());
  // A death and a new craft change nothing.
  s.e->destroy(s.craft());
  s.frames(2);
  s.master().currentplayer = s.spawn("player", {0, 0, 0});
  s.seconds(1.0f);
  EXPECT_FALSE(s.obj("LaserMount")->activeSelf());
  EXPECT_TRUE(s.obj("Switch/Green")->activeSelf());
}

TEST(HazardDriver, AToolSetsOffAMineLaunchesAMissileAndSweepsALaserByDrivingTheGame) {
  HazardScene s("blasts");
  s.frames(2);
  s.call("mineA/sensor", "mineScript", "explode");
  s.call("Launcher", "shootMissile", "shoot", nlohmann::json::array({"craft"}));
  s.set("LaserMount/laser", "laserScript", "zoneAttack", 100);
  s.call("craft", "Rigidbody2D", "setVelocity", nlohmann::json::array({{8, 0}}));
  s.cmd(R"({"cmd":"seconds","t":0.5})");
  EXPECT_EQ(s.obj("mineA")->get<ke::Animator>()->currentState(), "exp");
  EXPECT_EQ(s.count("audioMine"), 1);
  EXPECT_EQ(s.count("missile"), 1);
  const ke::Vec3 d = s.craft()->position() - s.obj("LaserMount/laser")->position();
  const float want = std::atan2(d.y, d.x) * ke::kRad2Deg - 90 + 360;
  EXPECT_GT(s.craft()->position().x, 2.0f);
  EXPECT_LT(laserAngle(s), 359.5f);
  EXPECT_GT(laserAngle(s), want - 1.0f);
}
