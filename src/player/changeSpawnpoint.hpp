#pragma once
// A checkpoint: later respawns in this level come back here, and the camera's spawn framing follows.
// Its look is the template `look` (a flag on its line, unlit until passed, a flash and a chime), added when the level
// starts, so every checkpoint reads the same and none looks like the finish gate. The look draws only: it has no
// collider and moves nothing.
#include <string>

#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "core/LevelController.hpp"

namespace kestrel {

class changeSpawnpoint : public ke::Component {
  KE_COMPONENT(changeSpawnpoint, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  ke::Ref<LevelController> master;
  std::string look = "checkpointMark";  // "": the scene's own drawing only
  ke::Color unlitColor{0.35f, 1, 0.55f, 0.18f};  // the flag's fill before the pass (its outline stays)
  ke::Color litColor{0.55f, 1, 0.7f, 1};
  float flashSeconds = 0.5f;  // real time: the flash plays on while a death or dialogue holds the game

  static void schema(ke::Schema& s) { KE_FIELDS(s, master, look, unlitColor, litColor, flashSeconds); }
  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(ke::Collider2D& other) override;
  // Passed once in this level run (the flag is lit).
  bool lit() const { return lit_; }
  // Seconds left of the flash, 0 when none plays.
  float flashLeft() const { return flashLeft_; }

 private:
  void light();
  ke::ObjRef flag_, flash_, chime_;
  bool lit_ = false;
  float flashLeft_ = 0;
};

}  // namespace kestrel
