#pragma once
// The turret carriage: once the craft has entered this component's trigger, the carriage (a body carrying a turret)
// runs along its rail at the craft's own horizontal speed, holds at the rail's right end, coasts while the craft is
// dying, and goes back to its start once the level controller has spawned the next craft.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "level/lvMaster.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class movingTurret : public ke::Component {
  KE_COMPONENT(movingTurret, ke::Component)
 public:
  float longueur = 3;             // how far right of its start the carriage may go
  float heightMult = 3.120687f;   // the rail graphic's scale per unit of length (level scripts size `fond` with it)
  ke::ObjRef fond;                // the rail graphic
  ke::ObjRef player;              // the craft that entered the trigger
  ke::ObjRef movingTurretGo;      // the carriage: a 2D body carrying the turret
  ke::Ref<lvMaster> master;       // the level controller (found on the first frame)
  ke::Vec3 originPos;             // the carriage's start
  bool started = false;           // the craft entered since the last reset

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, longueur, heightMult, fond, player, movingTurretGo, master, originPos, started);
  }

  void start() override;
  void update() override;
  void onTriggerEnter(ke::Collider2D& other) override;

  // Puts the carriage back at its start as soon as the next craft exists.
  ke::Sequence resetpos();
};

}  // namespace kestrel
