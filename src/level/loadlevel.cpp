#include "level/loadlevel.hpp"

#include "core/prefs_store.hpp"
#include "core/text_format.hpp"
#include "engine/engine.hpp"
#include "level/level_links.hpp"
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
  if (prefs.getInt(keys::ff) == 0) {
    prefs.setInt(keys::ff, 1);
    NativeDialog::show(engine(), kNoticeTitle, kNoticeMessage);
  }
}

void loadlevel::update() {
  ke::KvStore& store = engine().store();
  if (!store.hasNotice()) return;
  NativeDialog::show(engine(), kStoreNoticeTitle, store.takeNotice());
}

void loadlevel::buildCatalogue() {
  using P = std::vector<ObjectivePair>;
  objTpSc.assign(kCatalogueSize, std::nullopt);
  objTpSc[2] = P{{0, 99999}};
  objTpSc[3] = P{{0, 20}, {0, 17}};
  objTpSc[4] = P{{0, 17}, {1, 1}};
  objTpSc[5] = P{{0, 34}, {0, 30}, {1, 1}};
  objTpSc[6] = P{{0, 18}, {1, 1}, {1, 2}};
  objTpSc[7] = P{{0, 17}, {1, 1}, {2, 0}};
  objTpSc[8] = P{{0, 17}, {3, 1}};
  objTpSc[9] = P{{0, 20}, {1, 1}, {0, 25}};
  objTpSc[10] = P{{0, 20}, {3, 15}, {0, 23}};
  objTpSc[11] = P{{0, 15}, {1, 1}};
  objTpSc[12] = P{};
  objTpSc[13] = P{{0, 23}, {0, 25}, {1, 1}};
  objTpSc[14] = P{{0, 18}, {0, 22}, {1, 1}};
  objTpSc[15] = P{{0, 34}, {3, 30}, {1, 1}};
  objTpSc[16] = P{{0, 47}, {1, 1}};
  objTpSc[17] = P{{0, 37}, {2, 10}};
  objTpSc[18] = P{{0, 22}, {4, 2}, {1, 1}};
  objTpSc[19] = P{{0, 32}, {1, 1}, {1, 2}};
  objTpSc[20] = P{{10, 1}, {10, 1}, {10, 1}};
  objTpSc[21] = P{{0, 23}, {1, 1}, {1, 2}};
  objTpSc[22] = P{{0, 32}, {4, 1}, {1, 1}};
  objTpSc[23] = P{{1, 1}, {0, 27}, {3, 70}};
  objTpSc[24] = P{{0, 23}, {1, 1}, {2, 7}};
  objTpSc[25] = P{{0, 34}, {4, 3}};
  objTpSc[26] = P{{1, 1}, {1, 2}, {0, 19}};
  objTpSc[27] = P{{1, 1}, {0, 25}, {2, 4}};
  objTpSc[28] = P{{0, 30}, {0, 34}, {4, 4}};
  objTpSc[29] = P{{1, 1}, {0, 23}, {4, 2}};
  objTpSc[30] = P{};
  objTpSc[31] = P{{0, 34}, {0, 37}, {1, 1}};
  objTpSc[32] = P{{1, 1}, {1, 2}, {0, 34}};
  objTpSc[33] = P{{1, 1}, {1, 2}, {3, 30}};
  objTpSc[34] = P{{0, 45}, {0, 42}, {3, 50}};
  objTpSc[35] = P{};
}

void loadlevel::fillstrings() {
  objectives.assign(objTpSc.size(), std::nullopt);
  for (size_t n = 2; n < objTpSc.size(); ++n) {
    if (!objTpSc[n] || objTpSc[n]->empty()) continue;
    std::vector<std::string> t;
    t.reserve(objTpSc[n]->size());
    for (const ObjectivePair& p : *objTpSc[n]) t.push_back(typeObjective(p.kind, p.value));
    objectives[n] = std::move(t);
  }
}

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
  setAnimatorTrigger(gameObject(), "load");
  level = std::move(lv);
  prevlevel = engine().activeScene();
  // Without a fade animation to call load, a timer of the fade's length does; a new request restarts it.
  stopSequence("fade");
  if (fadeSeconds > 0) startSequence(fade(), "fade");
}

ke::Sequence loadlevel::fade() {
  co_await ke::realSeconds(fadeSeconds);
  load();
}

void loadlevel::load() {
  if (PrefsStore(engine()).getInt(keys::level(1)) == 0) level = "1";
  if (!engine().sceneExists(level)) {
    // Stay where we are.
    engine().log().error("loader: no scene named \"" + level + "\" to load");
    return;
  }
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

int loadlevel::objectiveValue(int n, int i) const {
  const auto* p = pairsOf(n);
  return p && i >= 0 && i < int(p->size()) ? (*p)[size_t(i)].value : 0;
}

}  // namespace kestrel
