#pragma once
// Texts by language: a translation list holds one entry per language, chosen from the system language (French 1,
// German 2, Spanish 3, Italian 4, Simplified Chinese 5, Japanese 6, Portuguese 7, Russian 8; entry 0 is never
// read). English, any other language, or the saved key "english" at 1 choose nothing.
#include <string>
#include <string_view>
#include <vector>

namespace ke {
class Engine;
}

namespace kestrel {

// The entry for a language name ("French" -> 1); 0 for none.
int languageEntry(std::string_view language);
// The entry for this run: 0 when "english" holds 1.
int languageEntry(ke::Engine& e);
// The chosen entry of `texts`, or `fallback` when none is chosen or the entry is empty.
std::string translated(ke::Engine& e, const std::vector<std::string>& texts, const std::string& fallback);
// A text made by the game, in English or, for a French system, in French.
std::string englishOrFrench(ke::Engine& e, std::string english, std::string french);
// An objective's text as shown: the catalogue's English text (which doubles as the objective's kind tag) in the
// system's language. A text not of the catalogue's forms is shown as it is.
std::string objectiveShown(ke::Engine& e, const std::string& text);

}  // namespace kestrel
