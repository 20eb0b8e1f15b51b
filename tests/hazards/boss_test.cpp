// The boss, its health bar, the bubble and the fire wall, in tests/hazards/fixtures/boss.json: the craft at the
// origin, the boss template at (60, 0) with 100 health (its death removes "Gate" and shows "WayOn"), its bar, a
// bubble at (0, -20), the gallery's remote for that boss and a fire wall starting at (-30, 40).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_player.hpp"
#include "engine/ui/ui_slider.hpp"
#include "hazards/BossScript.hpp"
#include "hazards/BubbleScript.hpp"
#include "hazards/FireScript.hpp"
#include "hazards/LifeBqrScript.hpp"
#include "hazards/bossGallery.hpp"
#include "hazards/homingShot.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include <cmath>
#include "hazard_scene.hpp"

using kestrel::AttackBand;
using kestrel::BossScript;
using kestrel::test::HazardScene;

namespace {

BossScript& bossOf(HazardScene& s) { return *s.obj("Boss")->get<BossScript>(); }

// The craft's copy goes, as the respawn sequence destroys it.
void craftGone(HazardScene& s) {
  s.e->destroy(s.craft());
  s.master().currentplayer.reset();
  s.frames(2);
}

}  // namespace

TEST(Boss, AttackBandsFollowTheHealthLeft) {
  HazardScene s("boss");
  s.frames(1);
  BossScript& b = bossOf(s);
  ASSERT_EQ(b.originHealth, 100);
  ASSERT_EQ(b.attacks.size(), 8u);
  struct Case {
    int health, lo, hi;
  };
  // 75 of 100 falls in the band above one half and up to three quarters; the last band is the whole array.
  const Case cases[] = {{100, 0, 2}, {76, 0, 2}, {75, 0, 4}, {50, 2, 5}, {40, 2, 5},
                        {30, 0, 5},  {15, 0, 7}, {10, 0, 7}};
  for (const Case& c : cases) {
    b.health = c.health;
    std::set<int> drawn;
    for (int k = 0; k < 400; ++k) {
      const int i = b.chooseAttack();
      drawn.insert(i);
      ASSERT_EQ(b.attack.get(), b.attacks[size_t(i)].get());
    }
    std::set<int> want;
    for (int i = c.lo; i <= c.hi; ++i) want.insert(i);
    EXPECT_EQ(drawn, want) << c.health << " of 100";
  }
}

TEST(Boss, AttackBandsKeepToTheAttacksThereAre) {
  // Fewer attacks than the table reckons with must never index past the array, and a boss given no health may use
  // every attack rather than divide by zero.
  struct Case {
    int health, origin, count, lo, hi;
  };
  const Case cases[] = {{40, 100, 4, 2, 3}, {40, 100, 2, 0, 1}, {100, 100, 1, 0, 0},
                        {5, 0, 8, 0, 7},    {0, 0, 3, 0, 2},    {50, 100, 0, 0, -1}};
  for (const Case& c : cases) {
    const AttackBand b = kestrel::attackBand(c.health, c.origin, c.count);
    EXPECT_EQ(b.lo, c.lo) << c.health << "/" << c.origin << " of " << c.count;
    EXPECT_EQ(b.hi, c.hi) << c.health << "/" << c.origin << " of " << c.count;
  }
}

TEST(Boss, ACycleTurnsTheRingsHalfATurnThenTriggersOneAttack) {
  HazardScene s("boss");
  s.frames(1);
  BossScript& b = bossOf(s);
  ke::GameObject* inner = s.obj("Boss/InternCircle");
  ke::GameObject* outer = s.obj("Boss/ExternCircle");
  EXPECT_NEAR(inner->rotation().zDegrees(), 90, 0.01);
  b.recycle();
  b.recycle();  // a cycle under way is left to finish: one attack, not two
  s.seconds(1.0f);
  const float turned = std::fabs(inner->rotation().zDegrees() - 90);
  EXPECT_GT(turned, 20);  // the rings visibly turn
  EXPECT_TRUE(b.targetrot1 == -90 || b.targetrot1 == 270);
  EXPECT_TRUE(b.targetrot2 == -90 || b.targetrot2 == 270);
  EXPECT_EQ(b.speedRot, 1);
  int running = 0;
  for (int f = 0; f < 600 && running == 0; ++f) {
    s.frames(1);
    for (auto& a : b.attacks) running += a->isInState("run") ? 1 : 0;
  }
  EXPECT_EQ(running, 1);
  EXPECT_NEAR(inner->rotation().zDegrees(), 90, 0.01);  // back at rest
  EXPECT_NEAR(outer->rotation().zDegrees(), 90, 0.01);
  // The attack's clip ends with recycle: the boss goes on attacking by itself.
  s.seconds(6.0f);
  EXPECT_TRUE(b.sequenceRunning("cycleRoutine") || [&] {
    for (auto& a : b.attacks)
      if (a->isInState("run")) return true;
    return false;
  }());
}

TEST(Boss, APlayerShotCostsAHealthPointAndFlashesIt) {
  HazardScene s("boss");
  s.frames(2);
  ke::GameObject* shot = s.spawn("bullet0", s.obj("Boss")->position());
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->tag, "PlayerBullet");
  s.frames(3);
  BossScript& b = bossOf(s);
  EXPECT_EQ(b.health, 99);
  EXPECT_EQ(s.count("bullet0"), 0);
  EXPECT_TRUE(s.obj("Boss")->get<ke::ClipPlayer>()->isPlaying("damage"));
  // The last boss flashes with its own clip.
  b.isLastBoss = true;
  s.spawn("bullet0", s.obj("Boss")->position());
  s.frames(3);
  EXPECT_EQ(b.health, 98);
  EXPECT_TRUE(s.obj("Boss")->get<ke::ClipPlayer>()->isPlaying("damage2"));
}

TEST(Boss, OnlyTheLastBossIsBackAtFullHealthOnceTheCraftIsGone) {
  for (bool last : {false, true}) {
    HazardScene s("boss");
    s.frames(2);
    BossScript& b = bossOf(s);
    b.isLastBoss = last;
    b.health = 1;
    s.frames(5);
    EXPECT_EQ(b.health, 1) << "the craft lives";
    craftGone(s);
    EXPECT_EQ(b.health, last ? 100 : 1) << (last ? "last boss" : "other boss");
  }
}

TEST(Boss, ItsDeathSendsTheCraftRightEvenAfterAWindTurnedIt) {
  HazardScene s("boss");
  s.frames(2);
  s.pilot().moveVect = {0, 0};  // a wind zone held it in front of the boss
  BossScript& b = bossOf(s);
  b.health = 0;
  s.frames(2);
  EXPECT_EQ(s.obj("Boss"), nullptr);
  EXPECT_EQ(s.obj("Gate"), nullptr);
  EXPECT_TRUE(s.obj("WayOn")->activeSelf());
  EXPECT_EQ(s.pilot().moveVect, (ke::Vec2{1, 0}));
  EXPECT_EQ(s.count("bossDeath"), 1);
}

TEST(Boss, ADeathWithNoCraftLeavesTheRunDirectionAlone) {
  HazardScene s("boss");
  s.frames(2);
  craftGone(s);
  bossOf(s).health = -3;  // two shots in one step can overshoot
  s.frames(2);
  EXPECT_EQ(s.obj("Boss"), nullptr);
  EXPECT_EQ(s.count("bossDeath"), 1);
}

TEST(BossBar, ShowsWholePercentWhileTheBossIsActiveAndGoesWithIt) {
  HazardScene s("boss");
  s.frames(2);
  BossScript& b = bossOf(s);
  ke::GameObject* bar = s.obj("Bar/Panel/Bar");
  ke::GameObject* label = s.obj("Bar/Panel/Label");
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_TRUE(label->activeSelf());
  b.originHealth = 3;
  b.health = 1;
  s.frames(1);
  EXPECT_EQ(bar->get<ke::UISlider>()->value, 33);
  b.health = 2;
  s.frames(1);
  EXPECT_EQ(bar->get<ke::UISlider>()->value, 66);
  EXPECT_EQ(kestrel::healthPercent(0, 3), 0);
  EXPECT_EQ(kestrel::healthPercent(3, 0), 0);  // a boss with no health to start from shows an empty bar
  s.obj("Boss")->setActive(false);
  s.frames(1);
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(label->activeSelf());
  s.obj("Boss")->setActive(true);
  s.frames(1);
  EXPECT_TRUE(bar->activeSelf());
  b.health = 0;
  s.frames(3);
  EXPECT_EQ(s.obj("Bar"), nullptr);
}

TEST(Bubble, AShotBurstsItForTheRestOfTheLifeAndItIsBackAfterTheNextDeath) {
  HazardScene s("boss");
  s.frames(2);
  ke::GameObject* bubble = s.obj("Bubble");
  auto* bs = bubble->get<kestrel::BubbleScript>();
  ke::Vec3 p = bubble->position();
  // A player shot flying up into it.
  s.spawn("bullet0", {p.x, p.y - 3, 0}, {0, 300});
  s.seconds(0.5f);
  EXPECT_FALSE(bs->cc2D1->enabled());
  EXPECT_FALSE(bs->cc2D2->enabled());
  EXPECT_FALSE(bs->gr->activeSelf());
  EXPECT_EQ(s.count("bullet0"), 0);
  s.seconds(20.0f);
  EXPECT_FALSE(bs->gr->activeSelf()) << "still burst while the craft lives";
  craftGone(s);
  s.frames(2);
  EXPECT_TRUE(bs->gr->activeSelf());
  EXPECT_TRUE(bs->cc2D1->enabled());
  EXPECT_TRUE(bs->cc2D2->enabled());
}

TEST(Bubble, ItComesBackOneSecondAfterItBurstAtTheEarliest) {
  HazardScene s("boss");
  s.frames(2);
  auto* bs = s.obj("Bubble")->get<kestrel::BubbleScript>();
  bs->explode();
  craftGone(s);  // the craft is gone at once
  s.seconds(0.8f);
  EXPECT_FALSE(bs->gr->activeSelf());
  s.seconds(0.3f);
  EXPECT_TRUE(bs->gr->activeSelf());
}

TEST(FireWall, WaitsWhileTheCraftIsLeftOfFiveThenCreepsUpToItsLimit) {
  HazardScene s("boss");
  s.frames(2);
  ke::GameObject* fire = s.obj("Fire");
  s.placeCraft({4.9f, 0, 0});
  s.seconds(1.0f);
  EXPECT_NEAR(fire->position().x, -30, 1e-4);
  // Limit 0: none; it goes on past 40.
  s.placeCraft({5.0f, 0, 0});
  s.seconds(3.0f);
  EXPECT_GT(fire->position().x, 45);
  EXPECT_NEAR(fire->position().y, 40, 1e-4);
  // Back to the start while the craft is left of 5 again, then held at 40.
  s.placeCraft({4.0f, 0, 0});
  s.frames(1);
  EXPECT_NEAR(fire->position().x, -30, 1e-4);
  s.set("Fire", "FireScript", "limit", 40);
  s.placeCraft({6.0f, 0, 0});
  s.seconds(3.0f);
  EXPECT_NEAR(fire->position().x, 40, 1e-4);
  EXPECT_NEAR(fire->position().y, 40, 1e-4);
}

TEST(FireWall, WithNoCraftItStaysPut) {
  HazardScene s("boss");
  s.frames(2);
  s.placeCraft({8.0f, 0, 0});
  s.seconds(0.5f);
  const float x = s.obj("Fire")->position().x;
  EXPECT_GT(x, -30);
  craftGone(s);
  s.seconds(1.0f);
  EXPECT_NEAR(s.obj("Fire")->position().x, x, 1e-4);
}

TEST(Boss, EveryAttackEndsByStartingTheNextCycle) {
  HazardScene s("boss");
  s.seconds(0.5f);  // before the template's intro starts the first cycle
  BossScript& b = bossOf(s);
  for (size_t i = 0; i < b.attacks.size(); ++i) {
    ke::Animator& a = *b.attacks[i];
    SCOPED_TRACE(a.gameObject().name);
    s.e->destroy(s.obj("Boss/Intro"));
    s.frames(1);
    ASSERT_FALSE(b.sequenceRunning("cycleRoutine"));
    a.setTrigger("attack");
    s.frames(2);
    EXPECT_TRUE(a.isInState("run"));
    ke::GameObject* gap = a.gameObject().findChild("Gap");
    ASSERT_NE(gap, nullptr);
    EXPECT_TRUE(gap->activeInHierarchy());  // the gap marker shows while the attack runs
    int f = 0;
    while (a.isInState("run") && f < 600) s.frames(1), ++f;
    EXPECT_LT(f, 600);
    EXPECT_FALSE(gap->activeInHierarchy());
    EXPECT_TRUE(b.sequenceRunning("cycleRoutine"));
    // Let that cycle end in its own attack, then stop everything before the next case.
    for (int k = 0; k < 400 && b.sequenceRunning("cycleRoutine"); ++k) s.frames(1);
    for (auto& other : b.attacks) other->play("idle");
    b.stopSequence("cycleRoutine");
    s.frames(2);
  }
}

TEST(BossGallery, AKeyOrACallStartsThatAttack) {
  HazardScene s("boss");
  s.frames(2);
  BossScript& b = bossOf(s);
  s.cmd(R"({"cmd":"key","key":"4"})");
  s.frames(2);
  EXPECT_TRUE(b.attacks[3]->isInState("run")) << "key 4: the fourth attack";
  EXPECT_EQ(s.call("Remote", "bossGallery", "play", {6}), true);
  s.frames(2);
  EXPECT_TRUE(b.attacks[6]->isInState("run"));
  EXPECT_EQ(s.call("Remote", "bossGallery", "play", {8}), false);  // there are eight
  EXPECT_EQ(s.call("Remote", "bossGallery", "play", {-1}), false);
  nlohmann::json bad = nlohmann::json::parse(s.d->handle(R"({"cmd":"key","key":"x"})"));
  EXPECT_FALSE(bad.value("ok", true));
}

TEST(Boss, ItsSalvoShotsGoWithIt) {
  HazardScene s("boss");
  s.frames(2);
  s.placeCraft({48, 0, 0});
  BossScript& b = bossOf(s);
  b.attacks[4]->setTrigger("attack");  // the aimed salvos
  s.seconds(0.5f);
  ASSERT_GT(s.count("bulletEnemyBoss"), 0);
  s.pilot().cantbedead = true;
  b.health = 0;
  s.frames(2);
  EXPECT_EQ(s.count("bulletEnemyBoss"), 0);
}

TEST(Bubble, AnEnemyShotPopsItToo) {
  HazardScene s("boss");
  s.frames(2);
  auto* bs = s.obj("Bubble")->get<kestrel::BubbleScript>();
  const ke::Vec3 p = s.obj("Bubble")->position();
  s.spawn("bulletEnemy", {p.x - 3, p.y, 0}, {40, 0});
  s.seconds(1.0f);
  EXPECT_FALSE(bs->gr->activeSelf());
  EXPECT_EQ(s.count("bulletEnemy"), 0);
}

TEST(BossGallery, ATourPlaysEveryAttackInOrderThenTheBossFightsOnItsOwn) {
  HazardScene s("boss");
  s.frames(2);
  BossScript& b = bossOf(s);
  s.obj("Tour")->setActive(true);
  auto* tour = s.obj("Tour")->get<kestrel::bossGallery>();
  std::vector<int> order;
  int last = -1;
  for (int f = 0; f < 6000 && (tour->touring || order.empty()); ++f) {
    s.frames(1);
    for (size_t i = 0; i < b.attacks.size(); ++i)
      if (b.attacks[i]->isInState("run") && int(i) != last) {
        order.push_back(int(i));
        last = int(i);
        EXPECT_FALSE(b.sequenceRunning("cycleRoutine")) << "the tour holds back the boss's own cycles";
      }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(tour->touring);
  EXPECT_TRUE(b.sequenceRunning("cycleRoutine"));  // from here on it draws its own attacks
}

TEST(HomingShot, TurnTowardKeepsToTheLimitAndTheShorterWayRound) {
  const struct {
    ke::Vec2 from, to;
    float limit, wantDeg;
  } cases[] = {{{1, 0}, {0, 1}, 30, 30},        // a quarter turn asked, 30 degrees allowed
               {{1, 0}, {0, -1}, 30, -30},      // the other way
               {{1, 0}, {0.9962f, 0.0872f}, 30, 5},  // within the limit: straight at it
               {{-1, 0.01f}, {-1, -0.01f}, 10, 180.57f},  // across the back: through 180, not round the front
               {{1, 0}, {0, 1}, 0, 0}};         // no turning at all
  for (const auto& c : cases) {
    const ke::Vec2 d = kestrel::turnToward(c.from, c.to, c.limit);
    float deg = std::atan2(d.y, d.x) * ke::kRad2Deg;
    if (c.wantDeg > 180 && deg < 0) deg += 360;
    EXPECT_NEAR(deg, c.wantDeg, 0.05f) << c.limit;
    EXPECT_NEAR(d.length(), 1.0f, 1e-4f);
  }
}

TEST(HomingShot, ABossShotTurnsAfterTheCraftForItsHomingTimeOnly) {
  HazardScene s("boss");
  s.frames(1);
  s.placeCraft({0, 0, 0});
  // Fired straight left, well above the craft: it bends down toward it, keeping its speed.
  ke::GameObject* shot = s.spawn("bossShot", {14, 6, 0});
  ASSERT_NE(shot, nullptr);
  auto* rb = shot->get<ke::Rigidbody2D>();
  auto* h = shot->get<kestrel::homingShot>();
  ASSERT_NE(h, nullptr);
  rb->setVelocity({-5, 0});
  float lastAngle = 180;
  for (int k = 0; k < 30; ++k) {
    s.placeCraft({0, 0, 0});
    s.frames(1);
    const ke::Vec2 v = rb->velocity();
    const float a = std::atan2(v.y, v.x) * ke::kRad2Deg;
    const float turned = std::fabs(std::fabs(a) - lastAngle);
    EXPECT_LE(turned, h->turnRate * 2.1f / 60.0f) << "frame " << k;
    lastAngle = std::fabs(a);
    EXPECT_NEAR(v.length(), 5.0f, 0.05f);
  }
  EXPECT_LT(rb->velocity().y, -0.5f) << "it has turned toward the craft below it";
  s.seconds(h->homeTime);
  const ke::Vec2 straight = rb->velocity();
  s.seconds(0.4f);
  EXPECT_FALSE(h->homing);
  EXPECT_NEAR(rb->velocity().x, straight.x, 1e-3f) << "past its homing time it flies straight";
  EXPECT_NEAR(rb->velocity().y, straight.y, 1e-3f);
}

TEST(HomingShot, CloseToTheCraftItLetsGo) {
  HazardScene s("boss");
  s.frames(1);
  s.placeCraft({0, 0, 0});
  ke::GameObject* shot = s.spawn("bossShot", {2.5f, 1.5f, 0});
  auto* rb = shot->get<ke::Rigidbody2D>();
  rb->setVelocity({-5, 0});
  s.frames(3);
  EXPECT_FALSE(shot->get<kestrel::homingShot>()->homing) << "within letGo the last moment is the pilot's";
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-3f);
}
