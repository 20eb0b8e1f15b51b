#pragma once
// The quit question's answer button: ends the game, as the phone's back key does on a home screen.
#include "engine/schema.hpp"

namespace kestrel {

class quitGame : public ke::Component {
  KE_COMPONENT(quitGame, ke::Component)
 public:
  static void schema(ke::Schema& s) { s.method("quit", &Self::quit); }
  void quit();
};

}  // namespace kestrel
