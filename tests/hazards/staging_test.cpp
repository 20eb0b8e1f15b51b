// Spawners and one-shot triggers: the delayed spawner, the position keeper, timed removal, deadly particles, the
// animation trap and the switching zone, alone and through a death and respawn of the real craft.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "hazards/blobScript.hpp"
#include "hazards/onTriggerActivate.hpp"
#include "hazards/picScript.hpp"
#include "hazards/replaceAfterDeath.hpp"
#include "hazards/spawnOnPlayerEntry.hpp"
#include "level/lvMaster.hpp"
#include "player/PlayerScript.hpp"
#include "stage_fixture.hpp"

using namespace kestrel;
using kestrel::test::stage::probe;
using kestrel::test::stage::Stage;

namespace {

int countNamed(ke::Engine& e, const std::string& name) {
  int n = 0;
  for (auto& o : e.world().objects())
    if (!o->pendingDestroy() && o->name == name) ++n;
  return n;
}

ke::GameObject* named(ke::Engine& e, const std::string& name) {
  for (auto& o : e.world().objects())
    if (!o->pendingDestroy() && o->name == name) return o.get();
  return nullptr;
}

std::string zone(const std::string& name, float x, const std::string& comp) {
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) +
         R"(,0],"components":[{"type":"BoxCollider2D","isTrigger":true,"size":[0.4,6]},)" + comp + "]}";
}

}  // namespace

TEST(DelayedSpawner, DropsWhereTheCraftIsWhenTheWaitEndsAndOnlyOnce) {
  Stage s(probe("craft", 8, 0) + "," + zone("Dropper", 10, R"({"type":"spawnOnPlayerEntry","t":2,"obj":{"name":"drop"}})"));
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  s.body("craft").setVelocity({5, 0});
  ASSERT_TRUE(s.g.framesUntil([&] { return s.comp<spawnOnPlayerEntry>("Dropper")->already; }, 120));
  const float entered = s.at("craft")->position().x;
  EXPECT_NEAR(entered, 10, 0.5f);
  s.g.seconds(1.9f);
  EXPECT_EQ(countNamed(*s.e, "drop"), 0);
  s.g.seconds(0.2f);
  ASSERT_EQ(countNamed(*s.e, "drop"), 1);
  // Near x = 20: where the craft was 2 s after it went in, not where it went in.
  EXPECT_NEAR(named(*s.e, "drop")->position().x, entered + 10, 0.3f);
  // A second pass spawns nothing.
  s.at("craft")->setPosition({8, 0, 0});
  s.g.seconds(3);
  EXPECT_EQ(countNamed(*s.e, "drop"), 1);
}

TEST(DelayedSpawner, ACraftGoneWhenTheWaitEndsLeavesTheDropWhereItWentIn) {
  Stage s(probe("craft", 9.8f, 0) + "," + zone("Dropper", 10, R"({"type":"spawnOnPlayerEntry","t":1,"obj":{"name":"drop"}})"));
  ASSERT_TRUE(s.loaded);
  s.g.frames(1);
  s.body("craft").setVelocity({3, 0});
  ASSERT_TRUE(s.g.framesUntil([&] { return s.comp<spawnOnPlayerEntry>("Dropper")->already; }, 60));
  const ke::Vec3 in = s.at("craft")->position();
  s.e->destroy(s.at("craft"));
  s.g.seconds(1.1f);
  ASSERT_EQ(countNamed(*s.e, "drop"), 1);
  EXPECT_NEAR(named(*s.e, "drop")->position().x, in.x, 1e-4f);
  EXPECT_EQ(s.g.logCount("rror"), 0) << s.g.logText();
}

TEST(DelayedSpawner, NeedsSomethingToSpawn) {
  Stage s(zone("Dropper", 10, R"({"type":"spawnOnPlayerEntry","t":1})"));
  EXPECT_FALSE(s.loaded);
  EXPECT_GE(s.g.logCount("obj: no template"), 1) << s.g.logText();
}

TEST(TimedRemoval, GoesAfterTSecondsOfGameTime) {
  Stage s(R"({"name":"fx","components":[{"type":"destroyAfterTime"}]},
             {"name":"slow","components":[{"type":"destroyAfterTime","t":0.5}]})");
  ASSERT_TRUE(s.loaded);
  s.g.seconds(0.45f);
  EXPECT_NE(s.e->world().find("slow"), nullptr);
  // Stands still while the game is stopped.
  s.e->time().timeScale = 0;
  s.g.seconds(5);
  EXPECT_NE(s.e->world().find("slow"), nullptr);
  s.e->time().timeScale = 1;
  s.g.seconds(0.1f);
  EXPECT_EQ(s.e->world().find("slow"), nullptr);
  s.g.seconds(2.3f);  // 2.85 s of game time: the default 3 s are not over
  EXPECT_NE(s.e->world().find("fx"), nullptr);
  s.g.seconds(0.2f);
  EXPECT_EQ(s.e->world().find("fx"), nullptr);
}

TEST(AnimationTrap, FiresOncePerArming) {
  Stage s(probe("craft", 0, 0) + "," + probe("rock", 0, 3, "Untagged") + "," +
          zone("Trap", 20, R"({"type":"picScript","anim":"Anim","trig":"snap"})") +
          R"(,{"name":"Anim","components":[{"type":"Animator","defaultState":"idle",
               "states":[{"name":"idle"},{"name":"snapped"}],
               "transitions":[{"from":"*","to":"snapped","trigger":"snap","toSelf":true}]}]})");
  ASSERT_TRUE(s.loaded) << s.g.logText();
  s.g.frames(1);
  picScript* p = s.comp<picScript>("Trap");
  ke::Animator* a = s.comp<ke::Animator>("Anim");
  auto enter = [&](const char* who) {
    p->onTriggerEnter(s.collider(who));
    bool set = a->isTriggerSet("snap");
    s.g.frames(2);
    return set;
  };
  EXPECT_FALSE(enter("rock"));
  EXPECT_FALSE(p->has);
  EXPECT_TRUE(enter("craft"));
  EXPECT_TRUE(a->isInState("snapped"));
  EXPECT_TRUE(p->has);
  EXPECT_FALSE(enter("craft"));  // spent until re-armed
  p->resethas();
  EXPECT_TRUE(enter("craft"));
}

TEST(SwitchingZone, ActsOnEveryEntryAllowedByItsDialogueCondition) {
  struct Case {
    const char* what;
    int condition;
    int textState;
    bool finishedBefore;  // "level" + scene name holds 1
    bool withMaster;
    bool acts;
  } cases[] = {
      {"no condition", 0, 0, false, true, true},
      {"its line is shown", 3, 3, false, true, true},
      {"another line is shown", 3, 2, false, true, false},
      {"finished level: the condition is dropped", 3, 2, true, true, true},
      {"no level controller to ask", 3, 3, false, false, false},
      {"no level controller, no condition", 0, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string objects = probe("craft", 0, 0) + "," +
                          zone("Zone", 20, R"({"type":"onTriggerActivate","objactive":"On","objdesactive":"Off","condition":)" +
                                               std::to_string(c.condition) + "}") +
                          R"(,{"name":"On","active":false},{"name":"Off"})";
    if (c.withMaster) objects += R"(,{"name":"master","components":[{"type":"lvMaster","enabled":false}]})";
    kestrel::test::GameFixture g;
    g.addScene("7", kestrel::test::stage::scene(objects));
    ke::Engine& e = g.boot();
    if (c.finishedBefore) e.store().setInt("level7", 1);
    ASSERT_TRUE(g.load("7")) << g.logText();
    if (c.withMaster) e.world().find("master")->get<lvMaster>()->textState = c.textState;
    g.frames(1);
    auto* z = e.world().find("Zone")->get<onTriggerActivate>();
    ke::GameObject* on = e.world().findPath("On");
    ke::GameObject* off = e.world().findPath("Off");
    z->onTriggerEnter(*e.world().find("craft")->get<ke::Collider2D>());
    EXPECT_EQ(on->activeSelf(), c.acts);
    EXPECT_EQ(off->activeSelf(), !c.acts);
    // Not used up: switched back by hand, the next entry switches again.
    on->setActive(false);
    off->setActive(true);
    z->onTriggerEnter(*e.world().find("craft")->get<ke::Collider2D>());
    EXPECT_EQ(on->activeSelf(), c.acts);
    // Only the craft switches it.
    on->setActive(false);
    e.world().find("craft")->tag = "Untagged";
    z->onTriggerEnter(*e.world().find("craft")->get<ke::Collider2D>());
    EXPECT_FALSE(on->activeSelf());
  }
}

TEST(SwitchingZone, WithNeitherObjectDoesNothingVisible) {
  Stage s(probe("craft", 0, 0) + "," + zone("Zone", 20, R"({"type":"onTriggerActivate"})"));
  ASSERT_TRUE(s.loaded);
  s.g.frames(1);
  s.comp<onTriggerActivate>("Zone")->onTriggerEnter(s.collider("craft"));
  s.g.frames(2);
  EXPECT_EQ(s.g.logCount("rror"), 0) << s.g.logText();
}

TEST(DeadlyParticles, KillTheCraftThroughItsShield) {
  // A stream aimed at the craft, which has the best shield.
  kestrel::test::GameFixture g;
  g.addScene("Stage", kestrel::test::stage::scene(R"(
    {"name":"master","components":[{"type":"lvMaster","enabled":false}]},
    {"template":"player","name":"craft","position":[0,0]},
    {"name":"Jet","position":[5,0],"rotation":180,"components":[
      {"type":"ParticleSystem","emissionRate":30,"startSpeed":8,"startLifetime":1.5,"angle":2,
       "collision":true,"collisionKills":true},
      {"type":"particleHitDeath"}]})"));
  ke::Engine& e = g.boot();
  e.store().setInt("skin0", 1);
  e.store().setInt("upgrade3", 4);
  ASSERT_TRUE(g.load("Stage")) << g.logText();
  auto* ps = e.world().find("craft")->get<PlayerScript>();
  ps->startPlayer();
  g.frames(2);
  ASSERT_EQ(ps->shield, 4);
  ASSERT_TRUE(g.framesUntil([&] { return ps->dead; }, 120));
  EXPECT_FALSE(ps->gameObject().activeSelf());
  EXPECT_FALSE(ps->triompheddeath);  // the shield was not spent: it does not cover particles
  EXPECT_TRUE(e.world().find("master")->get<lvMaster>()->sequenceRunning("Irespawn"));
  EXPECT_EQ(countNamed(e, "deathEffect"), 1);
  // Killed once: more particles find nothing to hit.
  g.frames(30);
  EXPECT_EQ(countNamed(e, "deathEffect"), 1);
}

TEST(DeadlyParticles, OnlyTheCraftIsKilledAndASystemIsNeeded) {
  {
    Stage s(probe("rock", 0, 0, "Untagged") + R"(,{"name":"Jet","position":[-3,0],"components":[
      {"type":"ParticleSystem","emissionRate":30,"startSpeed":8,"angle":2,"collision":true,"collisionKills":true},
      {"type":"particleHitDeath"}]})");
    ASSERT_TRUE(s.loaded);
    s.g.seconds(1);
    EXPECT_TRUE(s.at("rock")->activeSelf());
    EXPECT_EQ(s.g.logCount("rror"), 0) << s.g.logText();
  }
  {
    Stage s(R"({"name":"Jet","components":[{"type":"particleHitDeath"}]})");
    ASSERT_TRUE(s.loaded);
    EXPECT_GE(s.g.logCount("no ParticleSystem"), 1) << s.g.logText();
  }
}

// The real craft through a death and respawn: what each staging piece does then.
struct ThroughDeath : ::testing::Test {
  kestrel::test::GameFixture g;
  ke::Engine* e = nullptr;
  lvMaster* m = nullptr;

  void SetUp() override {
    g.addSceneFile(kestrel::test::testFile("hazards/fixtures/stage_level.json"), "Stage");
    e = &g.boot();
    e->store().setInt("skin0", 1);
    ASSERT_TRUE(g.load("Stage")) << g.logText();
    m = e->world().find("master")->get<lvMaster>();
  }
  PlayerScript* craft() {
    ke::GameObject* c = m->currentplayer.get();
    return c ? c->get<PlayerScript>() : nullptr;
  }
  ke::GameObject* at(const char* p) { return e->world().findPath(p); }
};

TEST_F(ThroughDeath, EachPieceKeepsOrRestoresItsState) {
  // The craft flies right from the spawn point through the zones, shoves the crate and dies on the spikes.
  ASSERT_TRUE(g.framesUntil([&] { return craft() && craft()->enabled(); }, 400));
  const ke::Vec3 crateStart = at("Crate")->position();
  ASSERT_TRUE(g.framesUntil([&] { return craft()->dead; }, 60 * 12)) << craft()->gameObject().position().x;
  EXPECT_EQ(countNamed(*e, "drop"), 1);
  EXPECT_TRUE(at("Trap")->get<picScript>()->has);
  EXPECT_TRUE(at("TrapAnim")->get<ke::Animator>()->isInState("snapped"));
  EXPECT_TRUE(at("Gate/Light")->activeSelf());
  EXPECT_FALSE(at("Gate/Bar")->activeSelf());
  EXPECT_GT(at("Crate")->position().x, crateStart.x + 0.5f);  // shoved away

  // Within 0.5 s of the death the crate is back; shoved again while the craft is dead, it comes back again.
  // The crate keeps its velocity, so it is seen at its start right after a check and drifts on from there.
  auto backWithin = [&](float seconds) {
    bool back = false;
    for (int64_t until = e->time().realNs + ke::Time::toNs(seconds); e->time().realNs < until;) {
      g.frames(1);
      back = back || (at("Crate")->position().x == crateStart.x && at("Crate")->position().y == crateStart.y);
    }
    return back;
  };
  EXPECT_TRUE(backWithin(0.52f));
  at("Crate")->setPosition({12, 2, 0});
  EXPECT_TRUE(backWithin(0.52f));

  // Next life: the spawner stays spent, the trap stays fired, the switch stays switched, the blob pulses on.
  g.seconds(1.0f);
  g.tap();
  ASSERT_TRUE(g.framesUntil([&] { return craft() && craft()->enabled(); }, 200));
  const float blobBefore = at("Blob")->localScale().x;
  at("Gate/Light")->setActive(false);
  ASSERT_TRUE(g.framesUntil([&] { return craft()->gameObject().position().x > 9; }, 600));
  EXPECT_EQ(countNamed(*e, "drop"), 1);
  EXPECT_TRUE(at("Trap")->get<picScript>()->has);
  EXPECT_TRUE(at("Gate/Light")->activeSelf());  // every entry switches again
  EXPECT_NE(at("Blob")->localScale().x, blobBefore);
  // While the craft lives the keeper leaves the crate where the craft pushed it.
  ASSERT_TRUE(g.framesUntil([&] { return at("Crate")->position().x > crateStart.x + 0.5f; }, 120));
  g.seconds(0.6f);
  EXPECT_GT(at("Crate")->position().x, crateStart.x + 0.5f);
}
