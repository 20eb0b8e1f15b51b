#pragma once
// The turret: turns to face the craft and, while the craft is in range, fires at its aim point four times in ten,
// one or three bullets a shot with a random spread. Player shots wear it down; at no health left it goes for good.
#include <cstdint>

#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class tourelleScript : public ke::Component {
  KE_COMPONENT(tourelleScript, ke::Component)
 public:
  int health = 0;
  float zoneAttack = 20;        // fires only while the craft is nearer than this
  ke::Prefab bulletExplosion;   // where a player shot hit it
  ke::Prefab deathps;           // where it is destroyed
  ke::Prefab bullet;
  float speed = 0;              // force scale of a shot
  ke::ObjRef player;            // the craft, found by tag; looked up again once gone
  ke::ObjRef goalGo;            // the aim point
  float shootCooldown = 0.5f;   // seconds between firing attempts
  float alea = 0;               // spread: up to +-alea in x and in y
  int type_ = 0;                // 1: three bullets a shot. In data "shotType": "type" names the component there

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, health, zoneAttack, bulletExplosion, deathps, bullet, speed, player, goalGo, shootCooldown, alea)
        .field("shotType", &Self::type_)
        .method("shoot", &Self::shoot)
        .method("shootplayer", &Self::shootplayer);
  }
  std::string validate() const override;

  void start() override;
  void onEnable() override;
  void update() override;
  void onTriggerEnter(ke::Collider2D& other) override;

  // One firing attempt (the repeating timer calls it).
  void shoot();
  // One shot toward `goal`: one bullet, or three with type 1.
  void shootplayer(ke::Vec3 goal);

 private:
  ke::Sequence shootTimer();
  int64_t nextShotNs_ = 0;  // game time of the timer's next call
};

}  // namespace kestrel
