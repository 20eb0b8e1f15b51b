#pragma once
// Component types by name: the one place scene data turns a "type" text into a factory.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/schema.hpp"

namespace ke {

class ComponentRegistry {
 public:
  template <class T> void add() { add(typeOf<T>()); }
  void add(const ComponentType& t) { types_[t.name] = &t; }
  const ComponentType* find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
  }
  const std::unordered_map<std::string, const ComponentType*>& all() const { return types_; }

 private:
  std::unordered_map<std::string, const ComponentType*> types_;
};

// Engine-level components (physics, rendering, UI, audio); game components register in their own list.
void registerEngineComponents(ComponentRegistry& r);

}  // namespace ke
