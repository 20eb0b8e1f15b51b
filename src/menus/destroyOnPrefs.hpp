#pragma once
// On its first frame: when the key `pref` holds 1, its object is destroyed.
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class destroyOnPrefs : public ke::Component {
  KE_COMPONENT(destroyOnPrefs, ke::Component)
 public:
  std::string pref;
  static void schema(ke::Schema& s) { KE_FIELDS(s, pref); }
  void start() override;
};

}  // namespace kestrel
