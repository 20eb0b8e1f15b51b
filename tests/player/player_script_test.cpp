/*
 * Runs the craft inside a booted engine, with a scene built from JSON text for each test. Level
 * boots the fixture, writes the store, loads the scene and keeps pointers to the craft and its
 * PlayerScript; go() then starts the craft and waits until it accepts input. Tests drive it by
 * holding fingers and running frames, or by calling contact handlers directly with a collider from
 * the scene, then read the script's fields, the physics body and the objects left in the world.
 * The order matters: upgrades are read when the craft is started, so store values have to be in
 * place before that.
 */
#include <functional>
// The craft in a small scene: template, set-up, steering, shield and death, end zone, shooting and the zones.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/window_input.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "level/lvMaster.hpp"
#include "player/PlayerScript.hpp"
#include "player/bump.hpp"
#include "player/changeSpawnpoint.hpp"
#include "player/player_logic.hpp"
#include "player/windChangingdir.hpp"
#include "support/game_fixture.hpp"

using kestrel::PlayerScript;
using kestrel::test::GameFixture;

namespace {

// Hazards and zones carry disabled colliders: the tests deliver contacts themselves, so nothing depends on overlaps.
std::string hazard(const std::string& name, const std::string& tag, float x, float y) {
  // The text has to end with the bracket that closes the component list and the brace that closes
  // the object, because a test below inserts a further component just before those two characters.
  return R"({"name":")" + name + R"(","tag":")" + tag + R"(","position":[)" + std::to_string(x) + "," +
         std::to_string(y) + R"(],"components":[{"type":"CircleCollider2D","radius":0.3,"isTrigger":true,"enabled":false}]})";
}

// Gravity is zero, so no fall mixes into the speeds the tests measure. The extra text is one or
// more objects separated by commas, with no leading comma: the comma that joins them to the craft
// is added here, and only when there is something to join.
std::string sceneText(const std::string& extra) {
  return R"({"format":1,"settings":{"gravity":[0,0]},"objects":[
    {"name":"master","components":[{"type":"lvMaster","enabled":false}]},
    {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
    {"template":"player","name":"craft","position":[0,0]})" +
         (extra.empty() ? "" : "," + extra) + "]}";
}

// The fixture owns the engine and the world; e, craft and ps only point into it and are valid as
// long as this Level lives. Each test builds its own, so no store value or object carries over.
struct Level {
  GameFixture g;
  ke::Engine* e = nullptr;
  ke::GameObject* craft = nullptr;
  PlayerScript* ps = nullptr;

  // Store values are written before the scene loads (the skin is chosen when the craft is created).
  Level(const std::string& name, const std::string& extra = {},
        std::initializer_list<std::pair<const char*, int>> store = {}) {
    // The scene is registered, the engine booted, the store filled and only then the scene loaded.
    // skin0 is written first, so every craft owns at least that skin unless a test's own list
    // overrides it.
    g.addScene(name, sceneText(extra));
    e = &g.boot();
    e->store().setInt("skin0", 1);
    for (auto& [k, v] : store) e->store().setInt(k, v);
    EXPECT_TRUE(g.load(name)) << g.logText();
    craft = e->world().find("craft");
    // A failed load does not stop the constructor, so ps may be null here; tests that depend on it
    // assert this before going on.
    ps = craft ? craft->get<PlayerScript>() : nullptr;
  }
  // The path must name an existing object with a collider, since neither lookup is checked. A
  // child is reached with a slash, as in mine A/part.
  ke::Collider2D& collider(const std::string& path) { return *e->world().findPath(path)->get<ke::Collider2D>(); }
  ke::Rigidbody2D& body() { return *craft->get<ke::Rigidbody2D>(); }
  // Objects already marked for destruction stay in the world's list for a while, so they are
  // skipped; the name must match exactly.
  int count(const std::string& name) {
    int n = 0;
    for (auto& o : e->world().objects())
      if (!o->pendingDestroy() && o->name == name) ++n;
    return n;
  }
  void go() {
    ps->startPlayer();
    g.seconds(0.15f);  // input starts 0.1 s after the first enable
  }
};

}  // namespace

TEST(PlayerTemplate, BodySkinsShotsAndZones) {
  Level L("3", {}, {{"skin7", 1}});
  ASSERT_NE(L.ps, nullptr);
  EXPECT_EQ(L.craft->tag, "Player");
  EXPECT_NE(L.craft->get<ke::Rigidbody2D>(), nullptr);
  EXPECT_NE(L.craft->get<ke::Collider2D>(), nullptr);
  EXPECT_FALSE(L.ps->enabled());  // waits for startPlayer
  // The first child of the craft holds the skins. All 36 are present at creation, with one active;
  // the store owns skin0 and skin7, so either may be the one shown.
  ke::GameObject* skins = L.craft->child(0);
  ASSERT_EQ(skins->childCount(), 36);
  int active = 0;
  for (int i = 0; i < 36; ++i) {
    auto* sr = skins->child(i)->get<ke::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sprite, "skin/skin" + std::to_string(i));
    if (skins->child(i)->activeSelf()) ++active;
  }
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(skins->child(0)->activeSelf() || skins->child(7)->activeSelf());

  // After the first enable only the shown skin is left.
  L.go();
  L.g.frames(40);
  ASSERT_EQ(skins->childCount(), 1);
  EXPECT_TRUE(skins->child(0)->activeSelf());
  EXPECT_TRUE(skins->child(0)->name == "skin0" || skins->child(0)->name == "skin7");

  // One bullet per upgrade level, every collider tagged for the hazards.
  ASSERT_EQ(L.ps->bullet.size(), 3u);
  for (size_t i = 0; i < L.ps->bullet.size(); ++i) {
    // The shots are created at y = 50, far from the craft at the origin.
    ke::GameObject* shot = L.e->instantiate(L.ps->bullet[i], {0, 50, 0}, ke::Quat::identity());
    ASSERT_NE(shot, nullptr) << i;
    std::vector<ke::Collider2D*> cols;
    // Child colliders are included, because a hazard may be hit by any part of a shot, not just
    // its root.
    shot->getAllInChildren<ke::Collider2D>(cols);
    ASSERT_FALSE(cols.empty()) << i;
    for (auto* c : cols) EXPECT_EQ(c->gameObject().tag, "PlayerBullet") << i;
  }
  // The zones suit a 1280x720 landscape screen: brake bottom right, shoot zone clear of it and of the steering third.
  using kestrel::craft::inBrakeZone;
  const auto& sc = L.e->screen();
  EXPECT_TRUE(inBrakeZone({1270, 10}, sc.width, sc.height, L.ps->brakeZone));
  EXPECT_FALSE(inBrakeZone({640, 360}, sc.width, sc.height, L.ps->brakeZone));
  // The right finger comes last on purpose: index 2 proves that both the brake corner and the left
  // finger lie outside the shoot zone.
  ke::Touch corner, right, left;
  corner.position = {1270, 10};
  right.position = {1000, 500};
  left.position = {200, 500};
  EXPECT_EQ(kestrel::craft::firstShootTouch({corner, left, right}, sc.width, sc.height, L.ps->shootZone), 2);
  EXPECT_NE(L.ps->deathps, L.ps->endps);
  EXPECT_TRUE(L.ps->shieldWin);
  EXPECT_TRUE(L.ps->collide);
  // Shots, effects and the craft load clean: every field and sound name is known.
  L.ps->die();
  L.g.frames(3);
  EXPECT_EQ(L.g.logCount("unknown"), 0) << L.g.logText();
  // The missing first letter lets the search find both Error and error.
  EXPECT_EQ(L.g.logCount("rror"), 0) << L.g.logText();
}

// Every life wears a random owned skin, drawn from a stream of its own: a craft born at a respawn (on a drawn frame)
// takes nothing from the level's source, whose draws the hazards make on physics steps.
TEST(PlayerTemplate, EachLifePicksASkinWithoutTakingTheLevelsDraws) {
  Level L("3", {}, {{"skin4", 1}, {"skin9", 1}});
  ASSERT_NE(L.ps, nullptr);
  // This is a copy of the level's random source, taken before the crafts are created. If creating
  // one drew from the level's source, the two next values at the end would differ.
  ke::Random untouched = L.e->random();
  const ke::Prefab craft = L.e->templateNamed("player");
  std::set<std::string> worn;
  for (int life = 0; life < 12; ++life) {
    // No frame runs between creation and the check, so the skin must already be chosen when
    // instantiate returns.
    ke::GameObject* c = L.e->instantiate(craft, {0, 20.0f + 3.0f * float(life), 0}, ke::Quat::identity());
    ASSERT_NE(c, nullptr);
    int shown = 0;
    for (ke::GameObject* skin : c->child(0)->children())
      if (skin->activeSelf()) {
        ++shown;
        worn.insert(skin->name);
      }
    EXPECT_EQ(shown, 1) << "life " << life;
  }
  EXPECT_EQ(L.e->random().next(), untouched.next());
  EXPECT_GT(worn.size(), 1u);  // lives differ
  for (const std::string& w : worn) EXPECT_TRUE(w == "skin0" || w == "skin4" || w == "skin9") << w;
}

TEST(PlayerSetup, UpgradesAreReadOnFirstEnable) {
  // The four values are bullet, cooldown, bullet speed and shield, in that order. In the second
  // row upgrade1 = 2 gives 0.20 s and upgrade2 = 2 gives 1400. A level outside the table, such as
  // 3 or -1, gives a cooldown of 0.4 and leaves the speed at 700.
  struct Case {
    int u0, u1, u2, u3;
    float cool, speed;
    const char* firedName;
  } cases[] = {
      {0, 0, 0, 0, 0.38f, 900, "bullet0"},
      {1, 2, 2, 4, 0.20f, 1400, "bullet1"},
      {2, 3, 3, 2, 0.4f, 700, "bullet2"},
      {9, -1, -1, 1, 0.4f, 700, "bullet2"},  // damaged store: the last bullet, never past the list
  };
  for (const auto& c : cases) {
    Level L("3", {}, {{"upgrade0", c.u0}, {"upgrade1", c.u1}, {"upgrade2", c.u2}, {"upgrade3", c.u3}});
    ASSERT_NE(L.ps, nullptr);
    // No frame is run afterwards: startPlayer has to read the upgrades, the level number and the
    // master before it returns.
    L.ps->startPlayer();
    EXPECT_FLOAT_EQ(L.ps->shootcool, c.cool) << c.u1;
    EXPECT_FLOAT_EQ(L.ps->bulletSpeed, c.speed) << c.u2;
    EXPECT_EQ(L.ps->shield, c.u3);
    EXPECT_EQ(L.ps->lvnum, 3);
    EXPECT_EQ(L.ps->master.get(), L.e->world().find("master"));
    L.ps->goshoot(5, 0, -10);
    EXPECT_EQ(L.count(c.firedName), 1) << c.u0;
    EXPECT_EQ(L.ps->shootCount, 1);
  }
}

TEST(PlayerSteer, DragMovesTheTargetAndTheBrakeCornerHoldsIt) {
  Level L("3");
  L.go();
  L.g.hold({300, 300});
  L.g.frames(1);
  // Ten pixels up from the previous frame's position puts the target 0.15 * 19.68 = 2.952 above
  // the craft.
  L.g.hold({300, 310});
  L.g.frames(1);
  EXPECT_NEAR(L.ps->currentTouchPos - L.ps->currentPos, 0.15f * kestrel::craft::func(10), 1e-4f);
  const float held = L.ps->currentTouchPos;
  L.g.hold({1270, 10});  // brake corner alone: the target keeps its value
  L.g.frames(5);
  EXPECT_TRUE(L.ps->brake);
  EXPECT_FLOAT_EQ(L.ps->currentTouchPos, held);
  L.g.lift();
  L.g.frames(2);  // the lifted finger still counts, as ended, for one frame
  EXPECT_FALSE(L.ps->brake);
  // With no finger left the target falls back to the craft's own position, so it stops steering.
  EXPECT_FLOAT_EQ(L.ps->currentTouchPos, L.ps->currentPos);
}

// The scene's name supplies the level number. The brake flag is set on each of the three levels;
// only the timer depends on the level.
TEST(PlayerSteer, BrakeCountsOnlyFromLevelThree) {
  for (const char* lv : {"1", "2", "3"}) {
    Level L(lv);
    L.go();
    L.g.hold({1270, 10});
    L.g.seconds(0.5f);
    EXPECT_TRUE(L.ps->brake) << lv;
    if (std::string(lv) == "3") {
      // Half a second of braking is about 25 steps of 0.02 s, so 0.3 leaves room for a late start.
      EXPECT_GT(L.ps->brakeCount, 0.3f);
    } else {
      EXPECT_EQ(L.ps->brakeCount, 0.0f) << lv;
    }
  }
}

TEST(PlayerShield, LevelOneDoesNotStopAnEnemyBullet) {
  Level L("3", hazard("bulletEnemy", "Death", 0, 2), {{"upgrade3", 1}});
  L.go();
  // An enemy bullet needs shield level 2, so level 1 does nothing: the craft dies, and no shield
  // effect appears.
  L.ps->onTriggerEnter(L.collider("bulletEnemy"));
  EXPECT_TRUE(L.ps->dead);
  EXPECT_FALSE(L.craft->activeSelf());
  EXPECT_FALSE(L.ps->enabled());
  EXPECT_EQ(L.count("deathEffect"), 1);
  EXPECT_EQ(L.count("shieldEffect"), 0);
}

TEST(PlayerShield, LevelFourBouncesOffAMissileOnceAndIsSafeForHalfASecond) {
  Level L("3", hazard("missile", "Death", 0, 2) + "," + hazard("missile2", "Death", 0, 2) + "," +
                   hazard("squarekilling", "Death", 0, 2),
          {{"upgrade3", 4}});
  L.go();
  ke::GameObject* missile = L.e->world().find("missile");
  // The craft has already run a little since go(), so the bounce direction is worked out from its
  // actual position, not from the origin.
  const ke::Vec3 from = L.craft->position();
  L.ps->onTriggerEnter(L.collider("missile"));
  EXPECT_FALSE(L.ps->dead);
  EXPECT_TRUE(missile->pendingDestroy());
  // When the hazard is destroyed, triompheddeath holds the craft itself; when a hazard is only
  // switched off, it holds that hazard. Either way a set value marks the shield as used.
  EXPECT_EQ(L.ps->triompheddeath.get(), L.craft);
  const ke::Vec2 v = L.body().velocity();
  // The bounce replaces the velocity: its length is 10 whatever the speed was before, and it
  // points straight away from the missile at (0, 2).
  EXPECT_NEAR(v.length(), 10.0f, 1e-3f);
  const ke::Vec3 away = (from - ke::Vec3{0, 2, 0}).normalized();
  EXPECT_NEAR(v.x, away.x * 10, 1e-3f);
  EXPECT_NEAR(v.y, away.y * 10, 1e-3f);
  EXPECT_TRUE(L.ps->shieldWin->isPlaying());
  EXPECT_EQ(L.count("shieldEffect"), 1);

  L.g.seconds(0.3f);
  L.ps->onTriggerEnter(L.collider("missile2"));  // inside the safe window
  EXPECT_FALSE(L.ps->dead);
  EXPECT_TRUE(L.craft->activeSelf());
  // By now 0.6 s have passed since the bounce, beyond the safe half second. A squarekilling needs
  // only level 1, so dying to it shows that the shield works once and not by level alone.
  L.g.seconds(0.3f);
  L.ps->onTriggerEnter(L.collider("squarekilling"));  // the shield is spent
  EXPECT_TRUE(L.ps->dead);
  EXPECT_FALSE(L.craft->activeSelf());
}

TEST(PlayerShield, DeathRestoresTheDefeatedSaw) {
  Level L("3", hazard("scie circ", "Death", 0, 3) + "," + hazard("laser", "Death", 0, 3), {{"upgrade3", 3}});
  L.go();
  ke::GameObject* saw = L.e->world().find("scie circ");
  L.ps->onTriggerEnter(L.collider("scie circ"));
  EXPECT_FALSE(saw->activeSelf());
  EXPECT_EQ(L.ps->triompheddeath.get(), saw);
  // The wait outlasts the safe window; otherwise the laser would be ignored and the craft would
  // not die.
  L.g.seconds(0.6f);
  L.ps->onTriggerEnter(L.collider("laser"));
  EXPECT_TRUE(L.ps->dead);
  // The absorbed saw was only switched off, and death switches it on again, so the next life meets
  // it.
  EXPECT_TRUE(saw->activeSelf());
}

TEST(PlayerShield, MinePartsAreSwitchedOffNotTheMine) {
  Level L("3", R"({"name":"mine A","position":[0,4],"children":[)" + hazard("part", "Death", 0, 0) + "]}",
          {{"upgrade3", 4}});
  L.go();
  // A part is recognised through its parent mine, and only the part that was touched goes; the
  // mine stays active with whatever else it holds.
  L.ps->onTriggerEnter(L.collider("mine A/part"));
  EXPECT_FALSE(L.ps->dead);
  EXPECT_FALSE(L.e->world().findPath("mine A/part")->activeSelf());
  EXPECT_TRUE(L.e->world().findPath("mine A")->activeSelf());
}

// A hazard carrying Deadly answers for itself: its level and fate win over its name, and it kills untagged.
TEST(PlayerShield, ADeadlyHazardStatesItsOwnShieldLevel) {
  auto deadly = [](const std::string& name, const std::string& tag, float y, const std::string& rule) {
    std::string h = hazard(name, tag, 0, y);
    // Two characters from the end is just inside the component list, so the Deadly entry lands
    // after the collider.
    return h.insert(h.size() - 2, R"(,{"type":"Deadly",)" + rule + "}");
  };
  Level L("3", deadly("squarekilling", "Death", 2, R"("shieldNeeded":3)") + "," +
                   deadly("beam", "Untagged", 3, R"("shieldNeeded":2,"onAbsorb":"destroy")"),
          {{"upgrade3", 2}});
  L.go();
  ke::GameObject* beam = L.e->world().find("beam");
  L.ps->onTriggerEnter(L.collider("beam"));
  EXPECT_FALSE(L.ps->dead);
  EXPECT_TRUE(beam->pendingDestroy());
  EXPECT_EQ(L.ps->triompheddeath.get(), L.craft);
  L.g.seconds(0.6f);
  // Clearing this field is enough to make the shield usable again; without it the next contact
  // would kill because the shield is spent, and the test would prove nothing about the rule.
  L.ps->triompheddeath = {};  // a fresh shield, for the second hazard
  L.ps->onTriggerEnter(L.collider("squarekilling"));  // its name alone would be absorbed by a level-2 shield
  EXPECT_TRUE(L.ps->dead);
}

TEST(PlayerDeath, ParticleDeathIgnoresTheShieldAndHappensOnce) {
  Level L("3", {}, {{"upgrade3", 4}});
  L.go();
  // The second call must do nothing: a second death would leave two deathEffect objects.
  L.ps->triggerDeath();
  L.ps->triggerDeath();
  EXPECT_TRUE(L.ps->dead);
  EXPECT_FALSE(L.craft->activeSelf());
  EXPECT_EQ(L.count("deathEffect"), 1);
}

TEST(PlayerEnd, LastLevelEndsWithTheDeathEffect) {
  for (const char* lv : {"34", "35"}) {
    Level L(lv, hazard("goal", "End", 0, 5));
    L.go();
    L.ps->onTriggerEnter(L.collider("goal"));
    // Level 35 is the last one and shows the death effect at its goal, while 34 shows the usual
    // end effect. The craft is switched off in both.
    const bool last = std::string(lv) == "35";
    EXPECT_EQ(L.count("deathEffect"), last ? 1 : 0) << lv;
    EXPECT_EQ(L.count("endEffect"), last ? 0 : 1) << lv;
    EXPECT_FALSE(L.craft->activeSelf());
  }
}

TEST(PlayerContacts, CollisionsCountAndSoundAndOtherTags) {
  Level L("3", hazard("enabler", "Shoot", 0, 5) + "," + hazard("grav", "Gravity", 0, 5) + "," +
                   hazard("other", "Untagged", 0, 5));
  L.go();
  ke::Collision2D c;
  // Each new collision adds one to the count, even when it comes at once after another.
  L.ps->onCollisionEnter(c);
  L.ps->onCollisionEnter(c);
  EXPECT_EQ(L.ps->collisionCount, 2);
  EXPECT_TRUE(L.ps->collide->isPlaying());
  L.ps->onTriggerEnter(L.collider("other"));
  EXPECT_FALSE(L.ps->shoot);
  L.ps->onTriggerEnter(L.collider("enabler"));
  EXPECT_TRUE(L.ps->shoot);
}

TEST(PlayerShoot, TwoFingersInTheZoneFireOnceThenAgainAfterTheCooldown) {
  Level L("3", {}, {{"upgrade1", 0}});
  // Shooting starts switched off and is normally turned on by a contact tagged Shoot; setting the
  // flag stands in for that contact.
  L.ps->shoot = true;
  L.go();
  // Both fingers lie in the shoot zone, yet only the first may fire, so one frame gives one
  // bullet. They stay down, which shows that a held finger fires again without a new tap.
  L.g.hold({{900, 500}, {1100, 600}});
  L.g.frames(1);
  EXPECT_EQ(L.ps->shootCount, 1);
  EXPECT_EQ(L.count("bullet0"), 1);
  EXPECT_FALSE(L.ps->canshoot);
  L.g.seconds(0.3f);
  EXPECT_EQ(L.ps->shootCount, 1);
  // In all 0.45 s have passed: more than one cooldown of 0.38 s but less than two, so exactly two
  // shots.
  L.g.seconds(0.15f);  // past 0.38 s
  EXPECT_EQ(L.ps->shootCount, 2);
}

TEST(PlayerShoot, NothingFiresWhilePaused) {
  Level L("3");
  L.ps->shoot = true;
  L.go();
  // The pause comes after go(), so the input delay is already over and cannot be the reason why
  // nothing fires.
  L.e->time().timeScale = 0;
  L.g.hold({900, 500});
  L.g.frames(10);
  EXPECT_EQ(L.ps->shootCount, 0);
  EXPECT_EQ(L.count("bullet0"), 0);
}

TEST(PlayerShoot, ShotForceGrowsWithTheTapDistance) {
  Level L("3", {}, {{"upgrade2", 0}});
  L.ps->startPlayer();  // bulletSpeed 900
  L.ps->goshoot(5, 0, -10);
  // Called directly, goshoot does not wait for the cooldown, so both shots exist at once.
  L.ps->goshoot(20, 0, -10);
  std::vector<ke::Rigidbody2D*> shots;
  for (auto& o : L.e->world().objects())
    if (o->name == "bullet0") shots.push_back(o->get<ke::Rigidbody2D>());
  ASSERT_EQ(shots.size(), 2u);
  L.g.frames(2);  // at least one physics step
  const float v1 = shots[0]->velocity().x, v2 = shots[1]->velocity().x;
  ASSERT_GT(v1, 0.0f);
  // Both bullets come from the same template, so mass and drag cancel out and the speeds keep the
  // ratio of the forces, 805 / 402.5 = 2.
  EXPECT_NEAR(v2 / v1, 805.0f / 402.5f, 1e-3f);
  EXPECT_NEAR(shots[0]->velocity().y, 0.0f, 1e-4f);
}

TEST(PlayerZones, WindTurnsTheRunAndPushes) {
  Level L("3", R"({"name":"wind","tag":"Wind","position":[0,8],"components":[
      {"type":"BoxCollider2D","size":[2,2],"isTrigger":true,"enabled":false},
      {"type":"windChangingdir","xygrave":[0,1]}]})");
  L.ps->startPlayer();
  // startPlayer sets up the run direction (1, 0); stopping again keeps the craft's own forces out
  // of the speeds measured below.
  L.ps->stopPlayer();  // set up, but no drive of its own
  L.body().setVelocity({6, 0});
  L.ps->currentPos = 1;
  L.ps->currentTouchPos = 3;
  ke::Collider2D& zone = L.collider("wind");
  // Entering turns the run to (0, 1), keeps the old direction in lastmoveVect, drops the target to
  // the craft's position and divides the speed by 3, from 6 to 2.
  L.ps->onTriggerEnter(zone);
  EXPECT_EQ(L.ps->moveVect, ke::Vec2(0, 1));
  EXPECT_EQ(L.ps->lastmoveVect, ke::Vec2(1, 0));
  EXPECT_FLOAT_EQ(L.ps->currentTouchPos, 1.0f);
  EXPECT_NEAR(L.body().velocity().x, 2.0f, 1e-5f);
  // The same wind again only slows the craft.
  L.ps->currentTouchPos = 3;
  // The direction is already (0, 1), so neither it nor the target is touched. Storing it again
  // would overwrite lastmoveVect and lose the direction before the wind.
  L.ps->onTriggerEnter(zone);
  EXPECT_EQ(L.ps->lastmoveVect, ke::Vec2(1, 0));
  EXPECT_FLOAT_EQ(L.ps->currentTouchPos, 3.0f);
  EXPECT_NEAR(L.body().velocity().x, 2.0f / 3.0f, 1e-5f);
  // The zone's own push: 200 x (0, 1) on entry.
  L.body().setVelocity({0, 0});
  L.craft->get<ke::Rigidbody2D>()->linearDrag = 0;
  // The craft's reaction and the zone's push are separate handlers on the two sides of one
  // contact, so this one is called on its own.
  zone.gameObject().get<kestrel::windChangingdir>()->onTriggerEnter(L.collider("craft"));
  L.g.frames(2);
  EXPECT_GT(L.body().velocity().y, 3.9f);  // 200 / 1 x 0.02 per physics step
}

TEST(PlayerZones, BumperStopsAndThrowsTowardItsTarget) {
  Level L("3", R"({"name":"bumper","position":[0,8],"components":[
      {"type":"CircleCollider2D","radius":0.5,"isTrigger":true,"enabled":false},
      {"type":"bump","target":"aim","force":50}]},{"name":"aim","position":[4,0]})");
  auto& rb = L.body();
  rb.linearDrag = 0;
  rb.setVelocity({5, 5});
  // The force runs from the craft to aim: (4, 0) * 50 = (200, 0). Measured from the bumper at (0,
  // 8) it would have a part along y, which the last check rules out.
  L.e->world().find("bumper")->get<kestrel::bump>()->onTriggerEnter(L.collider("craft"));
  EXPECT_EQ(rb.velocity(), ke::Vec2(0, 0));
  const int64_t before = L.e->time().fixedSteps;
  // The stop is immediate, but the force acts only in the next physics step. A drawn frame may
  // contain no step, so frames run until the step counter moves.
  L.g.framesUntil([&] { return L.e->time().fixedSteps > before; }, 5);
  ASSERT_EQ(L.e->time().fixedSteps, before + 1);
  EXPECT_NEAR(rb.velocity().x, 4.0f, 1e-3f);  // 200 / mass 1 x 0.02 s
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-4f);
}

TEST(PlayerZones, LaterCheckpointWins) {
  Level L("3", R"({"name":"cp1","position":[10,0],"components":[
      {"type":"BoxCollider2D","size":[1,4],"isTrigger":true,"enabled":false},{"type":"changeSpawnpoint","master":"master"}]},
    {"name":"cp2","position":[20,1],"components":[
      {"type":"BoxCollider2D","size":[1,4],"isTrigger":true,"enabled":false},{"type":"changeSpawnpoint","master":"master"}]},
    )" + hazard("notPlayer", "Untagged", 0, 9));
  auto* master = L.e->world().find("master")->get<kestrel::lvMaster>();
  auto cp = [&](const char* n) { return L.e->world().find(n)->get<kestrel::changeSpawnpoint>(); };
  // A contact with anything but the player must leave the spawn point empty.
  cp("cp1")->onTriggerEnter(L.collider("notPlayer"));
  EXPECT_FALSE(master->spawnPos);
  cp("cp1")->onTriggerEnter(L.collider("craft"));
  cp("cp2")->onTriggerEnter(L.collider("craft"));
  // The last checkpoint touched replaces the earlier one; spawnPos refers to the checkpoint object
  // itself.
  EXPECT_EQ(master->spawnPos.get(), L.e->world().find("cp2"));
}

// A checkpoint wears its own look (a flag, not the finish gate's ring): hollow until the first pass, then lit with a
// flash and a chime; the respawn that enters it again stays quiet. The look adds no collider.
TEST(PlayerZones, ACheckpointLightsWithAFlashAndAChimeOnItsFirstPassOnly) {
  Level L("3", R"({"name":"cp","position":[10,0],"components":[
      {"type":"BoxCollider2D","size":[1,4],"offset":[0,0.5],"isTrigger":true,"enabled":false},
      {"type":"changeSpawnpoint","master":"master"}]})");
  // One frame lets the checkpoint build its look, which the scene text does not contain.
  L.g.frames(1);
  ke::GameObject* cpObj = L.e->world().find("cp");
  auto* cp = cpObj->get<kestrel::changeSpawnpoint>();
  ke::GameObject* flag = cpObj->findChild("checkpointMark/Flag");
  ke::GameObject* flash = cpObj->findChild("checkpointMark/Flash");
  auto* chime = cpObj->findChild("checkpointMark/Chime")->get<ke::AudioSource>();
  ASSERT_TRUE(flag && flash && chime) << "the look is the checkpointMark template";
  // The trigger's top is its offset plus half its height, 0.5 + 4 / 2 = 2.5, and the flag sits 1.2
  // below that.
  EXPECT_NEAR(flag->localPosition().y, 2.5f - 1.2f, 1e-5f) << "the flag hangs from the top of the trigger's span";
  int colliders = int(cpObj->get<ke::Collider2D>() != nullptr);
  // The walk covers every level of children, and only the checkpoint's own trigger may be found.
  // It needs a std::function because it calls itself.
  std::function<void(const ke::GameObject&)> count = [&](const ke::GameObject& o) {
    for (const auto* c : o.children()) {
      colliders += int(c->get<ke::Collider2D>() != nullptr);
      count(*c);
    }
  };
  count(*cpObj);
  EXPECT_EQ(colliders, 1) << "the look draws only";
  const float unlitAlpha = flag->get<ke::SpriteRenderer>()->color.a;
  EXPECT_FALSE(cp->lit());
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_FALSE(chime->isPlaying());

  cp->onTriggerEnter(L.collider("craft"));
  EXPECT_TRUE(cp->lit());
  EXPECT_GT(flag->get<ke::SpriteRenderer>()->color.a, unlitAlpha);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_TRUE(chime->isPlaying());
  L.g.frames(3);
  EXPECT_GT(flash->localScale().x, 1.0f) << "the flash grows";
  L.g.seconds(1.0f);
  EXPECT_FALSE(flash->activeSelf()) << "and is gone within a second";
  EXPECT_FALSE(chime->isPlaying());

  // The second contact finds the checkpoint already lit, so neither flash nor chime may start
  // again.
  cp->onTriggerEnter(L.collider("craft"));  // the craft respawned inside it
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_FALSE(chime->isPlaying());
  EXPECT_EQ(cp->flashLeft(), 0.0f);
}

// Held up/down keys steer as the same drag would: the craft's target follows the drag curve frame by frame, and no
// line goes to the log on any finger movement.
TEST(PlayerSteering, KeysMoveTheTargetAsTheSameDragWould) {
  // Two levels run in step: keys gets the key press, and drag gets a real finger placed where the
  // keys' finger is in each frame.
  Level keys("3"), drag("3");
  keys.go();
  drag.go();
  kestrel::WindowInput w;
  w.setSize(keys.e->screen().width, keys.e->screen().height);
  // Taken after both crafts have started, so only lines written while steering can make the log
  // grow.
  const int logBefore = int(keys.g.logText().size());
  SDL_Event up{};
  up.type = SDL_KEYDOWN;
  up.key.keysym.sym = SDLK_UP;
  w.handle(up, keys.e->input());
  float moved = 0;
  for (int f = 0; f < 30; ++f) {
    // The finger driven by the key moves here, before the frame in which the craft reads it.
    w.beginFrame(keys.e->input());
    keys.g.frames(1);
    const std::vector<ke::Finger> fingers = keys.e->input().heldFingers();
    ASSERT_EQ(fingers.size(), 1u);
    drag.g.hold(fingers[0].position);
    drag.g.frames(1);
    // The comparison is exact: equal finger positions over equal frames must give the same target
    // to the last bit.
    EXPECT_EQ(keys.ps->currentTouchPos, drag.ps->currentTouchPos) << "frame " << f;
    if (f == 29) moved = keys.ps->currentTouchPos - keys.ps->currentPos;
  }
  EXPECT_GT(moved, 1.0f) << "the target went up, ahead of the craft";
  EXPECT_EQ(int(keys.g.logText().size()), logBefore) << keys.g.logText();
}
