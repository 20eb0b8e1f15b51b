#pragma once
// Signs the player in to the game services when its scene starts: the client is initialised at once, then after
// 0.1 s it connects and authenticates; the answer is read later through the client's connection state.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class PlayGamesManagerScript : public ke::Component {
  KE_COMPONENT(PlayGamesManagerScript, ke::Component)
 public:
  void start() override;
  ke::Sequence con();
};

}  // namespace kestrel
