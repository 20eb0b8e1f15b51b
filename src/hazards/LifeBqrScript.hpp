#pragma once
// The boss's health bar: while the boss is active its slider shows the health left in whole percent (truncated); it
// and its label hide while the boss is inactive, and the bar's own object goes once the boss is gone.
#include "engine/schema.hpp"
#include "hazards/BossScript.hpp"

namespace kestrel {

class LifeBqrScript : public ke::Component {
  KE_COMPONENT(LifeBqrScript, ke::Component)
 public:
  ke::Ref<BossScript> boss;
  ke::ObjRef bar;  // carries the slider
  ke::ObjRef txt;  // the bar's label: the second child of the bar's parent

  static void schema(ke::Schema& s) { KE_FIELDS(s, boss, bar, txt); }

  void start() override;
  void update() override;
};

// Health in whole percent of the scene's health, truncated; 0 when the scene gave none.
int healthPercent(int health, int originHealth);

}  // namespace kestrel
