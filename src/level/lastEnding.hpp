#pragma once
// The game's last ending, wired into the last level's scene: the object carrying it is shown when the final boss dies
// (its `actondeath`). `delay` seconds later the craft bursts with its death effect and the level controller's
// LastEnding runs (the level counts as finished, no best time, no end screen); `wait` seconds after that the level
// selector loads. There is no level after the last, so nothing here ever asks for one.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

class lastEnding : public ke::Component {
  KE_COMPONENT(lastEnding, ke::Component)
 public:
  ke::Ref<lvMaster> master;  // the scene's "master" when left unset
  float delay = 1;           // seconds the craft runs on after the boss bursts
  float wait = 1.5f;         // seconds after LastEnding before the selector
  bool started = false;      // the craft has burst and the level controller's LastEnding has begun

  static void schema(ke::Schema& s) { KE_FIELDS(s, master, delay, wait, started); }
  std::string validate() const override;

  void onEnable() override;
  ke::Sequence run();
};

}  // namespace kestrel
