/*
 * Maps each distinct name to its index in one shared table, so interning a name again returns the
 * same id.
 */
#include "engine/symbol.hpp"

#include <deque>
#include <unordered_map>

namespace ke {

namespace {
struct Table {
  std::deque<std::string> names{std::string()};
  std::unordered_map<std::string_view, Symbol> ids{{std::string_view(), 0}};
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Symbol intern(std::string_view name) {
  Table& t = table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  t.names.emplace_back(name);
  Symbol id = Symbol(t.names.size() - 1);
  // The key views the stored string; a deque doesn't move its elements when appending.
  t.ids.emplace(std::string_view(t.names.back()), id);
  return id;
}

const std::string& symbolName(Symbol s) {
  Table& t = table();
  return s < t.names.size() ? t.names[s] : t.names[0];
}

}  // namespace ke
