#pragma once
// The end screen's times: this run's time and the best time, or the new best marked as such. Shown each time the
// end screen comes up, from what the level controller recorded at the end zone.
#include "engine/schema.hpp"

namespace kestrel {

class endTimes : public ke::Component {
  KE_COMPONENT(endTimes, ke::Component)
 public:
  static void schema(ke::Schema&) {}
  void onEnable() override;
};

}  // namespace kestrel
