#pragma once
// The loader's level catalogue and scene changes, on the scene object "loader" that lives for the whole run.
// Every scene change goes through loadlv (the fade starts) and load (the fade has covered the screen).
#include <optional>
#include <string>
#include <vector>

#include "core/level_catalogue.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class loadlevel : public ke::Component {
  KE_COMPONENT(loadlevel, ke::Component)
 public:
  static constexpr int kCatalogueSize = 100;
  static constexpr const char* kNoticeTitle = "Read Me";
  static constexpr const char* kNoticeMessage =
      "To make the leaderboards work properly, you must set your PlayGames account to public!";

  std::string level;      // the scene to load next
  std::string prevlevel;  // the scene that was active at the last loadlv
  // Indexed by level number, filled from the level catalogue (assets/levels.json). An entry is either none or a
  // (possibly empty) list; texts match pairs one to one.
  std::vector<std::optional<std::vector<ObjectivePair>>> objTpSc;
  std::vector<std::optional<std::vector<std::string>>> objectives;
  // Seconds of real time from loadlv to load when no fade animation calls load itself (0: the animation calls it).
  float fadeSeconds = 0.5f;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, level, prevlevel, objTpSc, objectives, fadeSeconds)
        .method("loadlv", &loadlevel::loadlv)
        .method("load", &loadlevel::load)
        .method("typeObjective", &loadlevel::typeObjectiveText)
        .method("fillstrings", &loadlevel::fillstrings)
        .method("objectiveCount", &loadlevel::objectiveCount);
  }

  void awake() override;
  void start() override;
  // Tells the player when saved progress could not be read or saved (the store's notices), one dialog each.
  void update() override;
  static constexpr const char* kStoreNoticeTitle = "Saved progress";

  // The objective text grammar.
  static std::string typeObjective(int t, int s);
  // Fills `objTpSc` with the levels' objective pairs, from the engine's catalogue or the one given.
  void buildCatalogue();
  void buildCatalogue(const LevelCatalogue& c);
  // Builds `objectives` from `objTpSc`.
  void fillstrings();
  void loadlv(std::string lv);
  void load();

  // --- catalogue reads for other components ---------------------------------------------------------------------
  // The objective texts of level n; null for a level without a text list (or out of range).
  const std::vector<std::string>* objectivesOf(int n) const;
  // The pairs of level n; null when there is none.
  const std::vector<ObjectivePair>* pairsOf(int n) const;
  // Number of objectives of level n (0 without a text list).
  int objectiveCount(int n);
  // The value of objective i of level n (0 when there is none).
  int objectiveValue(int n, int i) const;

 private:
  std::string typeObjectiveText(int t, int s) { return typeObjective(t, s); }
  ke::Sequence fade();
};

}  // namespace kestrel
