#include "core/Deadly.hpp"

namespace kestrel {

std::string Deadly::validate() const {
  if (shieldNeeded < 0) return "shieldNeeded must be 0 (no shield absorbs it) or a shield level";
  return {};
}

DeadlyRule deadlyRuleFromNames(std::string_view name, bool parentNameHasMine) {
  auto has = [&](std::string_view w) { return name.find(w) != std::string_view::npos; };
  // The levels rise down the list, so "first match, then compare the shield" is the same as comparing before each row.
  if (has("squarekilling")) return {1, OnAbsorb::Deactivate};
  if (has("bulletEnemy")) return {2, OnAbsorb::Destroy};
  if (has("scie")) return {3, OnAbsorb::Deactivate};
  if (parentNameHasMine) return {4, OnAbsorb::Deactivate};
  if (has("missile")) return {4, OnAbsorb::Destroy};
  return {0, OnAbsorb::Deactivate};
}

bool isDeadly(const ke::GameObject& o) { return o.tag == "Death" || o.get<Deadly>() != nullptr; }

DeadlyRule deadlyRuleOf(const ke::GameObject& o) {
  if (const Deadly* d = o.get<Deadly>()) return d->rule();
  const ke::GameObject* parent = o.parent();
  return deadlyRuleFromNames(o.name, parent && parent->name.find("mine") != std::string::npos);
}

}  // namespace kestrel
