// Turrets, salvo launchers, the carriage, enemy bullets and the shoot gate, in tests/hazards/fixtures/turrets.json:
// a turret at (10, 0) facing the craft at the origin, a triple-shot turret, a salvo launcher and a carriage waiting
// inactive, a shoot gate at (0, -20) and a solid block at (0, -30).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "hazards/mineScript.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/hazard_links.hpp"
#include "hazards/movingTurret.hpp"
#include "hazards/tourelleScript.hpp"
#include "hazard_scene.hpp"

using kestrel::tourelleScript;
using kestrel::test::HazardScene;

namespace {

float zOf(const ke::GameObject* o) { return o->rotation().zDegrees(); }
float angleOf(ke::Vec2 v) { return std::atan2(v.y, v.x) * ke::kRad2Deg; }
ke::Vec2 velocityOf(ke::GameObject* o) { return o->get<ke::Rigidbody2D>()->velocity(); }
// The turret has found the craft (its first firing attempt, 1 s after its first frame).
void armed(HazardScene& s) { s.seconds(1.05f); }

}  // namespace

TEST(Turret, TurnsTowardTheCraftAtAnyDistanceButFiresOnlyInRange) {
  HazardScene s("turrets");
  s.frames(2);
  EXPECT_TRUE(s.get("Turret", "tourelleScript", "player").is_null());
  EXPECT_NEAR(zOf(s.obj("Turret")), 0, 1e-3);  // no craft yet: no rotation
  armed(s);
  ASSERT_FALSE(s.get("Turret", "tourelleScript", "player").is_null());
  s.seconds(0.5f);
  EXPECT_NEAR(zOf(s.obj("Turret")), 180, 0.5);

  // Far out of range: it still turns toward the craft, but neither fires nor draws a number.
  s.placeCraft({10, 40, 0});
  ke::Random before = s.e->random();
  for (int i = 0; i < 50; ++i) s.call("Turret", "tourelleScript", "shoot");
  EXPECT_EQ(s.e->random().next(), before.next());
  EXPECT_EQ(s.count("bulletEnemy"), 0);
  s.seconds(0.5f);
  EXPECT_NEAR(zOf(s.obj("Turret")), 90, 0.5);

  // Exactly zoneAttack away is out of range.
  s.placeCraft({0, 0, 0});
  s.set("Turret", "tourelleScript", "zoneAttack", 10);
  for (int i = 0; i < 50; ++i) s.call("Turret", "tourelleScript", "shoot");
  EXPECT_EQ(s.count("bulletEnemy"), 0);
  s.set("Turret", "tourelleScript", "zoneAttack", 10.01);
  for (int i = 0; i < 50; ++i) s.call("Turret", "tourelleScript", "shoot");
  EXPECT_GT(s.count("bulletEnemy"), 0);
}

TEST(Turret, WithoutAnAimPointItTurnsButHoldsFire) {
  HazardScene s("turrets");
  armed(s);
  s.set("Turret", "tourelleScript", "goalGo", nullptr);
  for (int i = 0; i < 100; ++i) s.call("Turret", "tourelleScript", "shoot");
  EXPECT_EQ(s.count("bulletEnemy"), 0);
  s.seconds(0.5f);
  EXPECT_NEAR(zOf(s.obj("Turret")), 180, 0.5);
}

TEST(Turret, FiresAboutFourAttemptsInTen) {
  HazardScene s("turrets");
  armed(s);
  const int before = s.count("bulletEnemy");
  const int attempts = 1000;
  for (int i = 0; i < attempts; ++i) s.call("Turret", "tourelleScript", "shoot");
  const int fired = s.count("bulletEnemy") - before;
  EXPECT_GT(fired, 340);
  EXPECT_LT(fired, 460);
}

TEST(Turret, TimerFiresEveryCooldownFromOneSecond) {
  HazardScene s("turrets");
  s.set("Turret", "tourelleScript", "shootCooldown", 0.25);
  // Count attempts by the draws they make: each in-range attempt draws exactly one number.
  s.seconds(0.98f);
  EXPECT_TRUE(s.get("Turret", "tourelleScript", "player").is_null());
  s.seconds(0.05f);  // t = 1 s: finds the craft, fires nothing
  EXPECT_FALSE(s.get("Turret", "tourelleScript", "player").is_null());
  EXPECT_EQ(s.count("bulletEnemy"), 0);
  ke::Random r = s.e->random();
  s.seconds(1.0f);  // four attempts: t = 1.25, 1.5, 1.75, 2.0
  // Each attempt in range draws once, and each shot twice more (its spread, even a zero one).
  int draws = 0;
  const uint32_t now = ke::Random(s.e->random()).next();
  while (draws < 40 && ke::Random(r).next() != now) r.next(), ++draws;
  EXPECT_EQ(draws - 2 * s.count("bulletEnemy"), 4);
}

TEST(Turret, AimsExactlyWithoutSpreadWhateverTheGoalsDistance) {
  HazardScene s("turrets");
  for (float gx : {11.0f, 40.0f, 1000.0f}) {
    s.call("Turret", "tourelleScript", "shootplayer", nlohmann::json::array({{gx, 0, 0}}));
    s.call("Turret", "tourelleScript", "shootplayer", nlohmann::json::array({{10, -gx, 0}}));
  }
  s.frames(2);
  auto shots = s.named("bulletEnemy");
  ASSERT_EQ(shots.size(), 6u);
  for (size_t i = 0; i < shots.size(); ++i) {
    const ke::Vec2 v = velocityOf(shots[i]);
    const ke::Vec2 want = i % 2 == 0 ? ke::Vec2{6.4f, 0} : ke::Vec2{0, -6.4f};  // speed 32 on mass 0.1, one step
    EXPECT_NEAR(v.x, want.x, 1e-3) << i;
    EXPECT_NEAR(v.y, want.y, 1e-3) << i;
    EXPECT_NEAR(shots[i]->child(0)->rotation().zDegrees(), i % 2 == 0 ? 0 : 270, 1e-2) << i;
  }
}

TEST(Turret, TripleShotsFanOutByTheSpreadAndOtherTypesFireOne) {
  HazardScene s("turrets");
  s.obj("Triple")->setActive(true);
  const struct { int type; int bullets; } cases[] = {{1, 3}, {0, 1}, {2, 1}, {-1, 1}};
  for (const auto& c : cases) {
    s.set("Triple", "tourelleScript", "shotType", c.type);
    const int before = s.count("bulletEnemy");
    s.call("Triple", "tourelleScript", "shootplayer", nlohmann::json::array({{20, 8, 0}}));
    EXPECT_EQ(s.count("bulletEnemy") - before, c.bullets) << "type " << c.type;
  }
  for (ke::GameObject* b : s.named("bulletEnemy")) s.e->destroy(b);
  s.frames(1);

  // Three from one point, each with its own offset of at most 0.3 in x and y.
  s.set("Triple", "tourelleScript", "shotType", 1);
  s.call("Triple", "tourelleScript", "shootplayer", nlohmann::json::array({{20, 8, 0}}));
  auto fan = s.named("bulletEnemy");
  ASSERT_EQ(fan.size(), 3u);
  for (auto* b : fan) EXPECT_EQ(b->position(), (ke::Vec3{10, 8, 0}));
  s.frames(2);
  float lo = 1e9f, hi = -1e9f;
  for (auto* b : fan) {
    const ke::Vec2 w = velocityOf(b) / 6.4f;  // the force direction u + r
    EXPECT_LE(std::fabs(w.x - 1), 0.3f + 1e-3f);
    EXPECT_LE(std::fabs(w.y), 0.3f + 1e-3f);
    lo = std::min(lo, w.y), hi = std::max(hi, w.y);
  }
  EXPECT_GT(hi - lo, 0.01f);  // they fan out

  // No spread: all three fly the same line, and do not push one another apart.
  for (auto* b : fan) s.e->destroy(b);
  s.set("Triple", "tourelleScript", "alea", 0);
  s.call("Triple", "tourelleScript", "shootplayer", nlohmann::json::array({{20, 8, 0}}));
  fan = s.named("bulletEnemy");
  s.seconds(0.3f);
  ASSERT_EQ(fan.size(), 3u);
  for (auto* b : fan) {
    EXPECT_EQ(b->position(), fan[0]->position());
    EXPECT_NEAR(velocityOf(b).y, 0, 1e-4);
  }
}

TEST(Turret, FirstAttemptAfterANewCraftOnlyFindsIt) {
  HazardScene s("turrets");
  armed(s);
  ke::GameObject* first = s.craft();
  s.e->destroy(first);
  s.frames(1);
  EXPECT_TRUE(s.get("Turret", "tourelleScript", "player").is_null());
  ke::GameObject* next = s.spawn("player", {0, 0, 0});
  ke::Random r = s.e->random();
  s.call("Turret", "tourelleScript", "shoot");
  EXPECT_EQ(s.get("Turret", "tourelleScript", "player"), "#" + std::to_string(next->id()));
  EXPECT_EQ(s.e->random().next(), r.next());  // nothing drawn: no shot this time
  EXPECT_EQ(s.count("bulletEnemy"), 0);
}

TEST(Turret, PlayerShotsWearItDownTwoInOneStepCostTwo) {
  HazardScene s("turrets");
  s.spawn("bullet0", {10, 0.1f, 0});
  s.spawn("bullet0", {10, -0.1f, 0});
  s.frames(3);
  EXPECT_EQ(s.get("Turret", "tourelleScript", "health"), 1);
  EXPECT_EQ(s.count("bullet0"), 0);      // the shots are used up
  EXPECT_EQ(s.count("turretHit"), 2);    // one effect where each hit
  EXPECT_TRUE(s.obj("Turret")->activeSelf());
  s.spawn("bullet0", {10, 0, 0});
  s.frames(4);
  EXPECT_FALSE(s.obj("Turret")->activeSelf());
  EXPECT_EQ(s.count("turretDeath"), 1) << s.g.logText();
  // Gone for good: its firing attempts do nothing.
  s.seconds(3);
  EXPECT_EQ(s.count("bulletEnemy"), 0);
}

TEST(Turret, NoHealthInTheSceneGoesOnTheFirstFrame) {
  HazardScene s("turrets");
  s.set("Triple", "tourelleScript", "health", 0);
  s.obj("Triple")->setActive(true);
  s.frames(2);
  EXPECT_FALSE(s.obj("Triple")->activeSelf());
  EXPECT_EQ(s.count("turretDeath"), 1);
}

TEST(Salvo, EveryMuzzleFiresAlongItsOwnLineQuietly) {
  HazardScene s("turrets");
  s.obj("Turret")->setActive(false);
  s.obj("Salvo")->setActive(true);  // at (-10, 0), muzzles at -35, 0 and 35 degrees
  s.frames(1);
  s.call("Salvo", "salve", "shoot");  // finds the craft
  EXPECT_EQ(s.count("bulletEnemy"), 0);
  s.call("Salvo", "salve", "shoot");
  auto shots = s.named("bulletEnemy");
  ASSERT_EQ(shots.size(), 3u);
  s.frames(2);
  const float want[] = {-35, 0, 35};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(angleOf(velocityOf(shots[i])), want[i], 0.01) << i;
    EXPECT_NEAR(velocityOf(shots[i]).length(), 30 * 0.02f / 0.1f, 1e-3) << i;
    EXPECT_FLOAT_EQ(shots[i]->get<ke::AudioSource>()->volume, 0.05f);
  }
  // A muzzle without its direction mark cannot aim: it is skipped (said once in the log), the others fire.
  s.set("Salvo", "salve", "points", nlohmann::json::array({"Salvo/Muzzle0/Tube", "Salvo/Muzzle1"}));
  s.call("Salvo", "salve", "shoot");
  s.call("Salvo", "salve", "shoot");
  EXPECT_EQ(s.count("bulletEnemy"), 5);
  EXPECT_EQ(s.g.logCount("has no direction child"), 1);
  s.set("Salvo", "salve", "points", nlohmann::json::array({"Salvo/Muzzle0", "Salvo/Muzzle1", "Salvo/Muzzle2"}));
  for (ke::GameObject* b : s.named("bulletEnemy"))
    if (b != shots[0] && b != shots[1] && b != shots[2]) s.e->destroy(b);
  s.frames(1);
  // Out of range: no volley. With no muzzle left: none either.
  s.placeCraft({30, 0, 0});
  s.call("Salvo", "salve", "shoot");
  EXPECT_EQ(s.count("bulletEnemy"), 3);
  s.placeCraft({0, 0, 0});
  s.set("Salvo", "salve", "points", nlohmann::json::array());
  s.call("Salvo", "salve", "shoot");
  EXPECT_EQ(s.count("bulletEnemy"), 3);
}

TEST(Carriage, FollowsTheCraftsHorizontalSpeedStopsAtTheEndAndResetsOnceANewCraftExists) {
  HazardScene s("turrets");
  s.obj("Turret")->setActive(false);
  s.obj("Carriage")->setActive(true);  // at (30, -8); its gate is 8 to the left, its rail 10 long
  s.frames(2);
  ke::GameObject* carriage = s.obj("Carriage/Carriage");
  auto* rb = carriage->get<ke::Rigidbody2D>();
  const ke::Vec3 origin = carriage->position();
  s.frames(10);
  EXPECT_EQ(carriage->position(), origin);  // waits for the craft

  s.placeCraft({22, -8, 0}, {4, 1});
  s.frames(3);
  EXPECT_TRUE(s.get("Carriage", "movingTurret", "started").get<bool>());
  EXPECT_NEAR(rb->velocity().x, s.craft()->get<ke::Rigidbody2D>()->velocity().x, 1e-4);
  EXPECT_EQ(rb->velocity().y, 0);

  // No left stop: a craft flying left takes it left of its start.
  s.placeCraft({22, -20, 0}, {-3, 0});
  s.seconds(0.5f);
  EXPECT_LT(carriage->position().x, origin.x);

  // Past the end of its rail it only creeps back by 0.0001 a second: it holds there.
  carriage->setPosition(origin + ke::Vec3{10.5f, 0, 0});
  s.placeCraft({22, -20, 0}, {6, 0});
  s.frames(3);
  EXPECT_FLOAT_EQ(rb->velocity().x, -0.0001f);

  // The craft dying: the carriage coasts on; its copy destroyed: it stops, and returns only with the next craft.
  carriage->setPosition(origin + ke::Vec3{2, 0, 0});
  s.placeCraft({22, -20, 0}, {5, 0});
  s.frames(3);
  s.craft()->setActive(false);
  const float coast = rb->velocity().x;
  s.frames(10);
  EXPECT_FLOAT_EQ(rb->velocity().x, coast);
  s.e->destroy(s.craft());
  s.frames(3);
  EXPECT_EQ(rb->velocity(), (ke::Vec2{0, 0}));
  EXPECT_FALSE(s.get("Carriage", "movingTurret", "started").get<bool>());
  const ke::Vec3 stopped = carriage->position();
  EXPECT_NE(stopped, origin);
  s.frames(30);
  EXPECT_EQ(carriage->position(), stopped);
  s.master().currentplayer = s.spawn("player", {0, 0, 0});
  s.frames(2);
  EXPECT_EQ(carriage->position(), origin);
}

TEST(EnemyBullet, DiesOnSolidContactAndWhenItStallsButNotOnDeathTaggedThings) {
  HazardScene s("turrets");
  s.obj("Turret")->setActive(false);
  // A shot into the solid block at (0, -30): gone on contact, with its effect there.
  ke::GameObject* hit = s.spawn("bulletEnemy", {-3, -30, 0}, {40, 0});
  s.seconds(0.45f);
  EXPECT_TRUE(hit->pendingDestroy() || s.count("bulletEnemy") == 0);
  s.frames(1);
  ASSERT_EQ(s.count("bulletHit"), 1);
  EXPECT_NEAR(s.named("bulletHit")[0]->position().x, -0.6, 0.2);

  // A flying shot lives through its checks; a resting one is gone at the first check, 0.3 s on.
  ke::GameObject* flying = s.spawn("bulletEnemy", {0, 40, 0}, {20, 0});
  ke::GameObject* resting = s.spawn("bulletEnemy", {0, 50, 0});
  ke::ObjRef fr(flying), rr(resting);
  s.seconds(0.25f);
  EXPECT_TRUE(rr);
  s.seconds(0.1f);
  EXPECT_FALSE(rr);
  s.seconds(1.0f);
  EXPECT_TRUE(fr);

  // Against a solid object tagged "Death" the contact spares it; it then stalls there and goes at the next check.
  s.obj("Block")->tag = "Death";
  ke::ObjRef spared(s.spawn("bulletEnemy", {-1.5f, -30, 0}, {40, 0}));  // meets it 0.11 s on
  s.seconds(0.2f);
  ASSERT_TRUE(spared);
  EXPECT_LT(velocityOf(spared.get()).length(), 0.05f);
  s.seconds(0.12f);
  EXPECT_FALSE(spared);
}

TEST(EnemyBullet, PopsABubbleItHitsAndNeverOutlivesItsTemplateLifetime) {
  HazardScene s("turrets");
  s.obj("Turret")->setActive(false);
  // A stand-in bubble: a solid "Bubble" that answers "explode" (a mine's sensor does: its bang follows 0.15 s on).
  ke::GameObject* bubble = s.e->world().createObject("Bubble");
  bubble->tag = "Bubble";
  bubble->setPosition({0, 60, 0});
  bubble->addComponent<ke::BoxCollider2D>();
  bubble->addComponent<kestrel::mineScript>();
  ke::ObjRef shot(s.spawn("bulletEnemy", {-2, 60, 0}, {40, 0}));
  s.seconds(0.5f);
  EXPECT_FALSE(shot);
  EXPECT_EQ(s.count("audioMine"), 1);

  // A shot that meets nothing (it crosses the deadly trigger walls of a level) is gone after 8 s all the same.
  ke::ObjRef stray(s.spawn("bulletEnemy", {0, 80, 0}, {40, 0}));
  s.seconds(7.9f);
  EXPECT_TRUE(stray);
  s.seconds(0.2f);
  EXPECT_FALSE(stray);
}

TEST(EnemyBullet, KillsTheCraftUnlessTheShieldTakesItOnce) {
  {
    HazardScene s("turrets");
    s.obj("Turret")->setActive(false);
    s.spawn("bulletEnemy", {-3, 0, 0}, {40, 0});
    s.seconds(0.6f);
    EXPECT_TRUE(s.pilot().dead);
    EXPECT_FALSE(s.craft()->activeSelf());
  }
  HazardScene s("turrets");
  s.obj("Turret")->setActive(false);
  s.set("craft", "PlayerScript", "shield", 2);
  ke::ObjRef first(s.spawn("bulletEnemy", {-3, 0, 0}, {40, 0}));
  s.seconds(0.6f);
  EXPECT_FALSE(s.pilot().dead);
  EXPECT_FALSE(first);  // the shield destroys it
  EXPECT_EQ(s.pilot().triompheddeath.get(), s.craft());
  s.seconds(0.5f);
  s.placeCraft({0, 0, 0});
  s.spawn("bulletEnemy", {-3, 0, 0}, {40, 0});
  s.seconds(0.6f);
  EXPECT_TRUE(s.pilot().dead);
}

TEST(ShootGate, ArmsTheCraftThatFliesThrough) {
  HazardScene s("turrets");
  EXPECT_FALSE(s.pilot().shoot);
  s.placeCraft({-2, -20, 0}, {8, 0});
  s.seconds(0.5f);
  EXPECT_TRUE(s.pilot().shoot);
}

TEST(TurretRespawn, AimsAgainAtTheNextCraftAndADestroyedTurretStaysDown) {
  HazardScene s("turrets");
  s.obj("Triple")->setActive(true);
  s.set("Triple", "tourelleScript", "health", 1);
  armed(s);
  s.spawn("bullet0", {10, 8, 0});  // the triple turret goes
  s.seconds(0.3f);
  ASSERT_FALSE(s.obj("Triple")->activeSelf());

  s.set("craft", "PlayerScript", "master", "master");  // a started craft has found it
  s.pilot().dead = true;
  s.pilot().die();  // the level controller takes over: destroys this craft, waits for a tap, spawns the next
  s.seconds(1.7f);
  EXPECT_EQ(s.craft(), nullptr);
  EXPECT_NEAR(zOf(s.obj("Turret")), 0, 1e-3);  // no craft: no rotation
  s.g.tap();
  ASSERT_TRUE(s.g.framesUntil([&] { return s.craft() != nullptr; }, 120));
  ke::GameObject* next = s.craft();
  s.seconds(0.6f);  // the controller starts the new craft; hold it still
  next->get<kestrel::PlayerScript>()->stopPlayer();
  s.placeCraft({0, 3, 0});
  s.seconds(1.2f);
  EXPECT_EQ(s.get("Turret", "tourelleScript", "player"), "#" + std::to_string(next->id()));
  s.seconds(0.5f);
  EXPECT_NEAR(zOf(s.obj("Turret")), 180 - std::atan2(3.0f, 10.0f) * ke::kRad2Deg, 0.5);
  EXPECT_FALSE(s.obj("Triple")->activeSelf());
}
