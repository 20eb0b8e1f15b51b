/*
 * At awake, turns the catalogue into two tables indexed by level number: objective pairs, then the
 * texts worded from them. The pairs must be built first, because fillstrings takes both its size
 * and its content from them. Other components read the tables through lookups that check the
 * range. A scene change takes two steps that share `level`: loadlv stores the target and starts
 * the fade, and load makes the switch.
 */
#include "level/loadlevel.hpp"

#include "core/prefs_store.hpp"
#include "core/text_format.hpp"
#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"
#include "services/NativeDialog.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

void loadlevel::awake() {
  PrefsStore(engine()).setInt(keys::skin(0), 1);  // skin 0 is always owned
  buildCatalogue();
  fillstrings();
}

void loadlevel::start() {
  PrefsStore prefs(engine());
  // The flag is stored before the dialog opens, so later starts that read 1 skip the notice.
  if (prefs.getInt(keys::ff) == 0) {
    prefs.setInt(keys::ff, 1);
    NativeDialog::show(engine(), translated(engine(), {"", "Lisez-moi"}, kNoticeTitle),
                       translated(engine(),
                                  {"", "Pour que les classements fonctionnent bien, rendez votre compte PlayGames "
                                       "public !"},
                                  kNoticeMessage));
  }
}

void loadlevel::update() {
  ke::KvStore& store = engine().store();
  // At most one notice is taken per frame; a further one waits for a later frame.
  if (!store.hasNotice()) return;
  NativeDialog::show(engine(), kStoreNoticeTitle, store.takeNotice());
}

void loadlevel::buildCatalogue() { buildCatalogue(levelCatalogue(engine())); }

// Indexes run from 0 to 99, so a level numbered 100 or more is left out. If a number occurs twice,
// the later entry wins.
void loadlevel::buildCatalogue(const LevelCatalogue& c) {
  objTpSc.assign(kCatalogueSize, std::nullopt);
  for (const LevelEntry& l : c.levels())
    if (l.number < kCatalogueSize) objTpSc[size_t(l.number)] = l.objectives;
}

void loadlevel::fillstrings() {
  objectives.assign(objTpSc.size(), std::nullopt);
  // Levels 0 and 1 get no texts even if they have pairs. An empty pair list also stays none here,
  // so objectivesOf returns null for it while pairsOf returns the empty list.
  for (size_t n = 2; n < objTpSc.size(); ++n) {
    if (!objTpSc[n] || objTpSc[n]->empty()) continue;
    std::vector<std::string> t;
    t.reserve(objTpSc[n]->size());
    for (const ObjectivePair& p : *objTpSc[n]) t.push_back(typeObjective(p.kind, p.value));
    objectives[n] = std::move(t);
  }
}

// Kind 3 holds tenths of a second: a value of 25 is worded as 2.5 seconds. Kind 2 changes its
// wording with the value: 1 gives "Collide 1 time", 3 gives "Collide less than 3 times". An
// unknown kind gives an empty text that still takes its slot, which keeps texts and pairs on the
// same index.
std::string loadlevel::typeObjective(int t, int s) {
  switch (t) {
    case 0: return "Finish in " + formatInt(s) + " seconds";
    case 1: return "Collect Item " + formatInt(s);
    case 2: return s < 2 ? "Collide " + formatInt(s) + " time" : "Collide less than " + formatInt(s) + " times";
    case 3: return "Brake less than " + formatFloat(float(s) / 10.0f) + " seconds";
    case 4: return "Shoot less than " + formatInt(s) + (s < 2 ? " time" : " times");
    case 10: return "Follow directions";
    default: return "";
  }
}

void loadlevel::loadlv(std::string lv) {
  ui::setTrigger(&gameObject(), "load");
  level = std::move(lv);
  prevlevel = engine().activeScene();
  // Without a fade animation to call load, a timer of the fade's length does; a new request restarts it.
  stopSequence("fade");
  // With fadeSeconds at 0 no timer starts, and the scene changes only when something else calls
  // load.
  if (fadeSeconds > 0) startSequence(fade(), "fade");
}

ke::Sequence loadlevel::fade() {
  // Real time, so the fade also ends while the game is paused at time scale 0.
  co_await ke::realSeconds(fadeSeconds);
  load();
}

void loadlevel::load() {
  // While the value stored for level 1 is 0, whatever loadlv was asked for is replaced by scene
  // "1".
  if (PrefsStore(engine()).getInt(keys::level(1)) == 0) level = "1";
  if (!engine().sceneExists(level)) {
    // Stay where we are.
    engine().log().error("loader: no scene named \"" + level + "\" to load");
    return;
  }
  // Reset only after the scene is known to exist, so a refused load leaves a paused game paused.
  engine().time().timeScale = 1;
  if (auto* pub = gameObject().get<pubmanager>()) pub->hidetop();
  engine().loadScene(level);
}

const std::vector<std::string>* loadlevel::objectivesOf(int n) const {
  if (n < 0 || n >= int(objectives.size()) || !objectives[size_t(n)]) return nullptr;
  return &*objectives[size_t(n)];
}

const std::vector<ObjectivePair>* loadlevel::pairsOf(int n) const {
  if (n < 0 || n >= int(objTpSc.size()) || !objTpSc[size_t(n)]) return nullptr;
  return &*objTpSc[size_t(n)];
}

int loadlevel::objectiveCount(int n) {
  const auto* t = objectivesOf(n);
  return t ? int(t->size()) : 0;
}

// A result of 0 can also be a real value; use pairsOf to tell the two apart.
int loadlevel::objectiveValue(int n, int i) const {
  const auto* p = pairsOf(n);
  return p && i >= 0 && i < int(p->size()) ? (*p)[size_t(i)].value : 0;
}

}  // namespace kestrel
