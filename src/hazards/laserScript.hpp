#pragma once
// A laser: its beam (along its local up axis) turns toward the craft while the craft is within range, and back to
// its rest direction, its parent's rotation, otherwise. With no craft it rests and asks the level controller for the
// current one every frame.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

class laserScript : public ke::Component {
  KE_COMPONENT(laserScript, ke::Component)
 public:
  float zoneAttack = 20;     // the beam follows the craft only nearer than this
  ke::ObjRef player;         // the craft, from the level controller
  float speed = 3;           // turning rate per second
  ke::Ref<lvMaster> master;  // the level controller (found on the first frame)

  static void schema(ke::Schema& s) { KE_FIELDS(s, zoneAttack, player, speed, master); }
  std::string validate() const override;

  void start() override;
  void update() override;
};

}  // namespace kestrel
