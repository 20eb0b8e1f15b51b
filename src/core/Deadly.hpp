#pragma once
// What a hazard does to the craft. A collider kills the craft when its object is tagged "Death" or carries `Deadly`;
// `Deadly` also says what a shield does with it: the shield level that absorbs the hit and what becomes of the
// hazard then. A "Death" object without it falls back to the rule its name gives (deadlyRuleFromNames). The craft,
// the proof bot and the level checker all ask deadlyRuleOf, so a new hazard never means editing the craft.
#include <string>
#include <string_view>

#include "engine/game_object.hpp"
#include "engine/named_enum.hpp"
#include "engine/schema.hpp"

namespace kestrel {

enum class OnAbsorb {
  Deactivate,  // switched off and remembered; it comes back when the craft dies
  Destroy      // removed for good (shots)
};

struct DeadlyRule {
  int shieldNeeded = 0;  // the lowest shield level that absorbs the hit; 0: no shield does
  OnAbsorb onAbsorb = OnAbsorb::Deactivate;
  bool operator==(const DeadlyRule&) const = default;
};

class Deadly : public ke::Component {
  KE_COMPONENT(Deadly, ke::Component)
 public:
  int shieldNeeded = 0;
  OnAbsorb onAbsorb = OnAbsorb::Deactivate;

  static void schema(ke::Schema& s) { KE_FIELDS(s, shieldNeeded, onAbsorb); }
  std::string validate() const override;
  DeadlyRule rule() const { return {shieldNeeded, onAbsorb}; }
};

// The rule of the hazards known by name: "squarekilling" 1, "bulletEnemy" 2 (destroyed), "scie" 3, a collider under
// an object whose name holds "mine" 4, "missile" 4 (destroyed); the first match wins, none: no shield absorbs it.
DeadlyRule deadlyRuleFromNames(std::string_view name, bool parentNameHasMine);

// Tagged "Death" or carrying Deadly.
bool isDeadly(const ke::GameObject& o);
// The object's Deadly, else the rule of its name (and its parent's).
DeadlyRule deadlyRuleOf(const ke::GameObject& o);

}  // namespace kestrel

template <>
struct ke::EnumWords<kestrel::OnAbsorb> {
  static constexpr EnumWord<kestrel::OnAbsorb> words[] = {{"deactivate", kestrel::OnAbsorb::Deactivate},
                                                          {"destroy", kestrel::OnAbsorb::Destroy}};
};
