#pragma once
// A checkpoint: later respawns in this level come back here, and the camera's spawn framing follows.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "core/LevelController.hpp"

namespace kestrel {

class changeSpawnpoint : public ke::Component {
  KE_COMPONENT(changeSpawnpoint, ke::Component)
 public:
  ke::Ref<LevelController> master;

  static void schema(ke::Schema& s) { KE_FIELDS(s, master); }
  void onTriggerEnter(ke::Collider2D& other) override;
};

}  // namespace kestrel
