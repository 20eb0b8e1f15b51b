#pragma once
// The salvo launcher: while the craft is in range, every muzzle fires one bullet at once along its own direction
// (from the muzzle to its second child). No spread, no turning, no health.
#include <cstdint>
#include <vector>

#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class salve : public ke::Component {
  KE_COMPONENT(salve, ke::Component)
 public:
  float zoneAttack = 20;
  ke::Prefab bullet;
  std::vector<ke::ObjRef> points;  // the muzzles; each one's child 1 marks its firing direction
  float speed = 0;
  ke::ObjRef player;               // the craft, found by tag
  float shootCooldown = 0.5f;      // seconds between volleys

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, zoneAttack, bullet, points, speed, player, shootCooldown)
        .method("shoot", &Self::shoot)
        .method("shootplayer", &Self::shootplayer);
  }
  std::string validate() const override;

  void start() override;
  void onEnable() override;

  // One volley attempt (the repeating timer calls it).
  void shoot();
  // One bullet from `origin` along `direction`.
  void shootplayer(ke::Vec3 direction, ke::Vec3 origin);

 private:
  ke::Sequence shootTimer();
  int64_t nextShotNs_ = 0;
  bool warned_ = false;
};

}  // namespace kestrel
