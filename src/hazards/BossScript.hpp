#pragma once
// The boss: player shots cost it a health point each and flash it; before every attack its two rings turn half a
// turn, then one attack animator, drawn from a band of attacks that widens as its health falls, gets the trigger
// "attack". The attack clips call `recycle` at their end, so the boss attacks again. At no health left it bursts,
// removes one object, shows another, sends the craft off to the right and goes. The last boss attacks from its first
// frame and is back at full health whenever the craft's copy is gone. Its "Death" triggers do the killing.
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "level/lvMaster.hpp"

namespace ke {
class Random;
}

namespace kestrel {

// The attacks a health ratio may draw from: indices lo..hi, both included, within an array of `count` attacks.
// Empty (hi < lo) when there is no attack at all.
struct AttackBand {
  int lo = 0;
  int hi = -1;
};
AttackBand attackBand(int health, int originHealth, int count);

class BossScript : public ke::Component {
  KE_COMPONENT(BossScript, ke::Component)
 public:
  int health = 0;
  ke::Prefab bulletExplosion;      // where a player shot hit it
  ke::Prefab deathps;              // where it dies
  ke::ObjRef destrondeath;         // destroyed when it dies
  ke::ObjRef actondeath;           // shown when it dies (may be none)
  ke::Ref<lvMaster> master;
  bool isLastBoss = false;
  ke::ObjRef internCircle;
  ke::ObjRef externCircle;
  std::vector<ke::Ref<ke::Animator>> attacks;  // each with the trigger "attack"
  ke::ObjRef player;               // the craft's current copy (from master)
  int originHealth = 0;            // health as the scene gave it
  // The attack cycle's state.
  float targetrot1 = 0;
  float targetrot2 = 0;
  float speedRot = 0;
  ke::Ref<ke::Animator> attack;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, health, bulletExplosion, deathps, destrondeath, actondeath, master, isLastBoss, internCircle,
        externCircle, attacks, player, originHealth, targetrot1, targetrot2, speedRot, attack)
        .method("recycle", &Self::recycle)
        .method("chooseAttack", &Self::chooseAttack)
        .method("hit", &Self::hit);
  }
  std::string validate() const override;

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(ke::Collider2D& other) override;

  // One attack cycle: the rings turn half a turn, then an attack is chosen and triggered.
  ke::Sequence cycleRoutine();
  // Starts the next cycle (the attack clips' end events call it). A cycle already under way is left to finish.
  void recycle();
  // Draws the next attack by the health left; its index, -1 when there is none. Sets `attack`.
  int chooseAttack();
  // What a player shot does when it reaches the boss at `at`.
  void hit(ke::Vec3 at);

 private:
  bool craftExists() const;
};

}  // namespace kestrel
