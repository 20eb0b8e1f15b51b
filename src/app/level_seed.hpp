#pragma once
// At every level scene's load the engine's random source starts again from the run's seed, so a level draws the
// same numbers however the player came to it: a proof flown from the level's start replays the same inside a whole
// run of the game, and a player meets the level the proof showed.
#include "engine/module.hpp"

namespace ke {
class Engine;
}

namespace kestrel {

class LevelSeed : public ke::Module {
 public:
  explicit LevelSeed(ke::Engine& e) : engine_(e) {}
  void sceneLoaded(const nlohmann::json& settings) override;

 private:
  ke::Engine& engine_;
};

}  // namespace kestrel
