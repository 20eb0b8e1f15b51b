#pragma once
// Each time it is enabled: when the key `pref` holds 1, shows `toActivate` and hides `toDesactivate`; otherwise
// leaves both as they are.
#include <string>
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class activateOnPrefs : public ke::Component {
  KE_COMPONENT(activateOnPrefs, ke::Component)
 public:
  std::string pref;
  std::vector<ke::ObjRef> toActivate;
  std::vector<ke::ObjRef> toDesactivate;
  static void schema(ke::Schema& s) { KE_FIELDS(s, pref, toActivate, toDesactivate); }
  void onEnable() override;
};

}  // namespace kestrel
