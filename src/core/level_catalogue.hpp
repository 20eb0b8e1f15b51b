#pragma once
// The level catalogue, read once from assets/levels.json: per level its scene, its objectives as (kind, value)
// pairs, the achieved objectives the next-level button needs before it, and which level is the last; plus how
// often an interstitial comes between levels. Every reader in the game and in the tools asks this one table
// (the Python level tools read the same file through tools/levels/manifest.py).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/module.hpp"
#include "engine/schema.hpp"

namespace ke {
class Engine;
}

namespace kestrel {

// One objective: its kind (0 finish, 1 collect, 2 collide, 3 brake, 4 shoot, 10 follow) and value. Written [kind, value].
struct ObjectivePair {
  int kind = 0;
  int value = 0;
  bool operator==(const ObjectivePair&) const = default;
};

struct LevelEntry {
  int number = 0;             // its place in the list, from 1; also the integer value of its scene's name
  std::string scene;
  std::optional<std::vector<ObjectivePair>> objectives;  // none: the level has no objective list at all
  int gate = 0;               // "objachievednum" needed to go on to this level from the one before; 0: never refused
  bool last = false;
};

class LevelCatalogue : public ke::Module {
 public:
  static constexpr const char* kFile = "levels.json";  // in the assets folder
  static constexpr int kMaxLevels = 99;                // level numbers index arrays of 100 entries

  LevelCatalogue() = default;
  // Reads and checks a manifest; a LoadError names the file, the place and the reason.
  static LevelCatalogue load(const std::filesystem::path& file);
  static LevelCatalogue parse(const ke::json& j, const std::string& file);

  const std::vector<LevelEntry>& levels() const { return levels_; }
  int count() const { return int(levels_.size()); }
  // Level n (1..count), or null.
  const LevelEntry* level(int n) const;
  // The level whose scene is `name`, or null.
  const LevelEntry* levelOfScene(std::string_view name) const;
  // The number of the level marked last; 0 when none is.
  int lastLevel() const;
  bool isLast(std::string_view scene) const;
  // What the next-level button needs before the scene `next`; 0 when it is never refused.
  int gateBefore(std::string_view next) const;
  // Going on to level `next` shows an interstitial first.
  bool interstitialBefore(int next) const { return interstitialEvery_ > 0 && next % interstitialEvery_ == 0; }

 private:
  std::vector<LevelEntry> levels_;
  int interstitialEvery_ = 0;
};

// The integer value of a level's scene name or a level text ("7" -> 7); 0 when it is not a whole number.
int levelNumberOf(std::string_view text);

// The engine's catalogue (set up with the game's modules); an empty one when there is none.
const LevelCatalogue& levelCatalogue(const ke::Engine& e);
// Reads <assets>/levels.json; a missing or broken file is logged and gives an empty catalogue.
std::unique_ptr<LevelCatalogue> loadLevelCatalogue(ke::Engine& e, const std::filesystem::path& assetsDir);

}  // namespace kestrel

template <>
struct ke::Codec<kestrel::ObjectivePair> {
  static void read(const json& j, kestrel::ObjectivePair& v, LoadContext& c) {
    if (!j.is_array() || j.size() != 2) c.fail("expected [kind, value]");
    LoadContext::Push k(c, "0");
    Codec<int>::read(j[0], v.kind, c);
    c.path.back() = '1';
    Codec<int>::read(j[1], v.value, c);
  }
  static json write(const kestrel::ObjectivePair& v, WriteContext&) { return json::array({v.kind, v.value}); }
};
