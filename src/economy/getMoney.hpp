#pragma once
// The money label: shows the balance ("money") in the text on its own object, refreshed every 0.3 s of game time
// while enabled. While the game is paused it keeps the value it showed last.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class getMoney : public ke::Component {
  KE_COMPONENT(getMoney, ke::Component)
 public:
  static void schema(ke::Schema&) {}

  void onEnable() override;

 private:
  ke::Sequence bl();
};

}  // namespace kestrel
