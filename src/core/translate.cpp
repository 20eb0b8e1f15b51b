#include "core/translate.hpp"

#include <utility>

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

int languageEntry(std::string_view language) {
  static constexpr std::pair<std::string_view, int> kEntry[] = {
      {"French", 1},           {"German", 2},   {"Spanish", 3},    {"Italian", 4},
      {"ChineseSimplified", 5}, {"Japanese", 6}, {"Portuguese", 7}, {"Russian", 8}};
  for (auto& [name, k] : kEntry)
    if (language == name) return k;
  return 0;
}

int languageEntry(ke::Engine& e) {
  if (PrefsStore(e).isSet(keys::english)) return 0;
  return languageEntry(e.platform().language);
}

std::string translated(ke::Engine& e, const std::vector<std::string>& texts, const std::string& fallback) {
  const int k = languageEntry(e);
  if (k > 0 && k < int(texts.size()) && !texts[size_t(k)].empty()) return texts[size_t(k)];
  return fallback;
}

}  // namespace kestrel
