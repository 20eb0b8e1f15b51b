#pragma once
// What the level controller ("master", lvMaster) answers to the rest of the game: the craft reports deaths, items
// and the end zone, checkpoints move the spawn point, hazards look up the current craft. Callers hold this
// interface, so the craft, the hazards and the zones depend on core and never on the level folder.
//   if (LevelController* run = LevelController::of(master)) run->respawn();
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class LevelController : public ke::Component {
  KE_COMPONENT(LevelController, ke::Component)
 public:
  // The craft died (after its own death effect): the controller removes it and brings a new one.
  virtual void respawn() = 0;
  // The craft touched a collectable item.
  virtual void itemTouched(ke::ObjRef item) = 0;
  // The craft reached the end zone.
  virtual void end() = 0;
  // The craft of the current life; null between lives.
  virtual ke::GameObject* currentCraft() const = 0;
  // Later respawns appear at `point`.
  virtual void moveSpawnPoint(ke::GameObject& point) = 0;

  // The controller on `o`; null when there is none.
  static LevelController* of(const ke::GameObject* o) { return o ? o->get<LevelController>() : nullptr; }
};

}  // namespace kestrel
