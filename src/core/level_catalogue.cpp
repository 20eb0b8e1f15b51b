/*
 * Turns the level manifest into a checked table and answers questions about levels from it. The
 * loader finds the file, parsing rejects a bad manifest through a LoadContext whose pushed path
 * says where the trouble lies, and the result is held as an engine module. Lookups go from scene
 * name to number to index, which works because parsing ties a level's number to its place in the
 * list. A missing or rejected file leaves an empty table, for which lookups give null or 0.
 */
#include "core/level_catalogue.hpp"

#include <charconv>
#include <memory>

#include "engine/engine.hpp"
#include "engine/scene_builder.hpp"

namespace kestrel {

int levelNumberOf(std::string_view s) {
  // from_chars stops at the first character it can't use, so the end pointer is tested too: "7"
  // gives 7, while "7a", an empty text and a number too big for int give 0.
  int n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && p == s.data() + s.size() ? n : 0;
}

LevelCatalogue LevelCatalogue::load(const std::filesystem::path& file) {
  return parse(ke::SceneBuilder::parseFile(file), file.string());
}

LevelCatalogue LevelCatalogue::parse(const ke::json& j, const std::string& file) {
  ke::LoadContext c;
  c.file = file;
  if (!j.is_object()) c.fail("a level manifest holds an object");
  LevelCatalogue out;
  if (j.contains("interstitialEvery")) {
    ke::LoadContext::Push p(c, "interstitialEvery");
    ke::Codec<int>::read(j["interstitialEvery"], out.interstitialEvery_, c);
    if (out.interstitialEvery_ < 0) c.fail("expected 0 (never) or more");
  }
  if (!j.contains("levels") || !j["levels"].is_array()) c.fail("expected \"levels\": an array");
  const ke::json& list = j["levels"];
  ke::LoadContext::Push p(c, "levels");
  if (list.size() > size_t(kMaxLevels)) c.fail("at most " + std::to_string(kMaxLevels) + " levels");
  for (size_t i = 0; i < list.size(); ++i) {
    ke::LoadContext::Push at(c, std::to_string(i));
    const ke::json& e = list[i];
    if (!e.is_object()) c.fail("expected an object");
    // A fresh entry per pass, so a key the manifest leaves out keeps its default: no objective
    // list, gate 0, not last.
    LevelEntry l;
    l.number = int(i) + 1;
    for (auto it = e.begin(); it != e.end(); ++it) {
      ke::LoadContext::Push f(c, it.key());
      if (it.key() == "scene") ke::Codec<std::string>::read(it.value(), l.scene, c);
      else if (it.key() == "objectives") ke::Codec<std::optional<std::vector<ObjectivePair>>>::read(it.value(), l.objectives, c);
      else if (it.key() == "gate") ke::Codec<int>::read(it.value(), l.gate, c);
      else if (it.key() == "last") ke::Codec<bool>::read(it.value(), l.last, c);
      else c.fail("unknown key (scene, objectives, gate, last)");
    }
    // Scenes are named by the level's number: the store's keys and the selector's buttons build on that.
    if (levelNumberOf(l.scene) != l.number) c.fail("level " + std::to_string(l.number) + " must have the scene \"" +
                                                   std::to_string(l.number) + "\"");
    if (l.objectives && l.objectives->size() > 3) c.fail("at most three objectives");
    if (l.gate < 0) c.fail("a gate is 0 or more");
    // In a list of 12 levels the mark passes at index 11 alone; lastLevel relies on this and looks
    // no further than the final entry.
    if (l.last && i + 1 != list.size()) c.fail("only the final level can be the last");
    out.levels_.push_back(std::move(l));
  }
  return out;
}

const LevelEntry* LevelCatalogue::level(int n) const {
  // The range test comes before the subtraction, so the 0 that levelNumberOf gives for a name that
  // is no number ends as null.
  return n >= 1 && n <= count() ? &levels_[size_t(n - 1)] : nullptr;
}

const LevelEntry* LevelCatalogue::levelOfScene(std::string_view name) const {
  const LevelEntry* l = level(levelNumberOf(name));
  // The number alone is not enough: "07" also parses to 7 but is not the scene "7".
  return l && l->scene == name ? l : nullptr;
}

int LevelCatalogue::lastLevel() const { return !levels_.empty() && levels_.back().last ? levels_.back().number : 0; }

bool LevelCatalogue::isLast(std::string_view scene) const {
  const LevelEntry* l = levelOfScene(scene);
  return l && l->last;
}

int LevelCatalogue::gateBefore(std::string_view next) const {
  const LevelEntry* l = levelOfScene(next);
  return l ? l->gate : 0;
}

const LevelCatalogue& levelCatalogue(const ke::Engine& e) {
  // Static, so the reference handed out stays valid after the call when the engine has no
  // catalogue.
  static const LevelCatalogue kNone;
  const LevelCatalogue* c = e.module<LevelCatalogue>();
  return c ? *c : kNone;
}

std::unique_ptr<LevelCatalogue> loadLevelCatalogue(ke::Engine& e, const std::filesystem::path& assetsDir) {
  const std::filesystem::path file = assetsDir / LevelCatalogue::kFile;
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a path that can't be examined
  // counts as missing.
  if (!std::filesystem::exists(file, ec)) {
    e.log().warn("no level catalogue " + file.string() + ": no level has objectives");
    return std::make_unique<LevelCatalogue>();
  }
  try {
    return std::make_unique<LevelCatalogue>(LevelCatalogue::load(file));
  } catch (const ke::LoadError& err) {
    // One bad entry costs the whole table, since parse throws before it returns a list.
    e.log().error(std::string("level catalogue: ") + err.what());
    return std::make_unique<LevelCatalogue>();
  }
}

}  // namespace kestrel
