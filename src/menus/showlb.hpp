#pragma once
// The leaderboard button of a best-time box: opens the board of the box found among its parents.
#include "engine/schema.hpp"

namespace kestrel {

class showlb : public ke::Component {
  KE_COMPONENT(showlb, ke::Component)
 public:
  static void schema(ke::Schema& s) { s.method("show", &Self::show); }
  void show();
};

}  // namespace kestrel
