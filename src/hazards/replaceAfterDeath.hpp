#pragma once
// Keeps a loose object in place between lives: every 0.5 s of game time, while the craft of the level is dying or
// gone, the object is put back where it started (its rotation and velocity are left alone).
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "engine/game_object.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

class replaceAfterDeath : public ke::Component {
  KE_COMPONENT(replaceAfterDeath, ke::Component)
 public:
  ke::Vec3 originPos;        // where the object started (private in play)
  ke::Ref<lvMaster> master;  // the level controller; the scene object "master" when not given

  static void schema(ke::Schema& s) { KE_FIELDS(s, originPos, master).method("check", &Self::check); }

  void start() override;
  // One check now; the next ones follow every 0.5 s (a call restarts that rhythm, it never doubles it).
  void check();

  ke::Sequence checks();

 private:
  void checkOnce();
};

}  // namespace kestrel
