#pragma once
// Every frame: with `go` set, the key `pref` := 0; then with `resetall` set, every key of the saved progress is
// deleted. Each flag is cleared when acted on.
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class resetPref : public ke::Component {
  KE_COMPONENT(resetPref, ke::Component)
 public:
  std::string pref;
  bool go = false;
  bool resetall = false;
  static void schema(ke::Schema& s) { KE_FIELDS(s, pref, go, resetall); }
  void update() override;
};

}  // namespace kestrel
