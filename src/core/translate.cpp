/*
 * Chooses texts by language. The saved English flag is looked at first, then the system language
 * becomes an entry number that picks from a list or decides between English and French. Objective
 * texts are translated by matching their fixed start and end and carrying the part between them
 * over.
 */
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
  // Lists may be shorter than the language table: with four entries, Italian (4) is out of range
  // and gets the fallback.
  if (k > 0 && k < int(texts.size()) && !texts[size_t(k)].empty()) return texts[size_t(k)];
  return fallback;
}

std::string englishOrFrench(ke::Engine& e, std::string english, std::string french) {
  return languageEntry(e) == 1 ? std::move(french) : std::move(english);
}

namespace {

bool cut(std::string_view text, std::string_view head, std::string_view tail, std::string& middle) {
  // The length test comes first so that head and tail can't overlap and the substr positions stay
  // in range. "Finish in 30 seconds" leaves "30"; a text with nothing between the two parts is no
  // match.
  if (text.size() < head.size() + tail.size() || text.substr(0, head.size()) != head ||
      text.substr(text.size() - tail.size()) != tail)
    return false;
  middle = std::string(text.substr(head.size(), text.size() - head.size() - tail.size()));
  return !middle.empty();
}

// The French forms of the catalogue's objective texts, by the English forms' fixed parts.
std::string objectiveFrench(const std::string& text) {
  static constexpr struct {
    std::string_view head, tail, frHead, frTail;
  } kForms[] = {{"Finish in ", " seconds", "Finir en ", " secondes"},
                {"Collect Item ", "", "Ramasser l'objet ", ""},
                {"Collide less than ", " times", "Heurter moins de ", " fois"},
                {"Collide ", " time", "Heurter ", " fois"},
                {"Brake less than ", " seconds", "Freiner moins de ", " secondes"},
                {"Shoot less than ", " times", "Tirer moins de ", " fois"},
                {"Shoot less than ", " time", "Tirer moins de ", " fois"}};
  // This text has no variable part, and cut refuses an empty middle, so it is compared whole.
  if (text == "Follow directions") return "Suivre les indications";
  std::string n;
  // Tails must match to the last letter, so " time" does not take a text ending in " times"; that
  // is why shooting has a row for both.
  for (auto& f : kForms)
    if (cut(text, f.head, f.tail, n)) return std::string(f.frHead) + n + std::string(f.frTail);
  return text;
}

}  // namespace

std::string objectiveShown(ke::Engine& e, const std::string& text) {
  return languageEntry(e) == 1 ? objectiveFrench(text) : text;
}

}  // namespace kestrel
