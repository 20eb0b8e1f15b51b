#pragma once
// The fire wall: it creeps right at `speed` (at most a unit a frame), up to x = `limit` when that is above 0, and
// jumps back to where it started whenever the craft is left of x = 5. With no craft it waits where it is.
#include "engine/schema.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

class FireScript : public ke::Component {
  KE_COMPONENT(FireScript, ke::Component)
 public:
  ke::Vec3 originpos;  // where it started
  float speed = 0;     // world units a second to the right
  float limit = 0;     // the largest x it reaches; 0 or less: none
  ke::ObjRef player;   // the craft's copy
  ke::Ref<lvMaster> master;

  static void schema(ke::Schema& s) { KE_FIELDS(s, originpos, speed, limit, player, master); }

  void start() override;
  void update() override;
};

}  // namespace kestrel
