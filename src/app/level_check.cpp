#include "app/level_check.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "app/game_setup.hpp"
#include "core/level_catalogue.hpp"
#include "engine/scene_builder.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

using nlohmann::json;

std::string fileHash(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  uint64_t h = 1469598103934665603ull;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      h ^= uint8_t(buf[i]);
      h *= 1099511628211ull;
    }
  }
  char out[40];
  std::snprintf(out, sizeof out, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::filesystem::path proofPath(const std::filesystem::path& assets, const std::string& level) {
  return assets / "proofs" / (level + ".json");
}

std::map<std::string, int32_t> defaultProofPrefs(const std::string& level) {
  std::map<std::string, int32_t> p{{"ff", 1}};
  const int n = levelNumberOf(level);
  for (int i = 1; i < n; ++i) p["level" + std::to_string(i)] = 1;
  return p;
}

Proof loadProof(const std::filesystem::path& p) {
  json j = ke::SceneBuilder::parseFile(p);
  Proof r;
  auto fail = [&](const std::string& where, const std::string& why) { throw ke::LoadError(p.string(), where, why); };
  if (!j.is_object()) fail("", "a proof holds an object");
  auto str = [&](const char* k, std::string& out) {
    if (!j.contains(k) || !j[k].is_string()) fail(std::string("/") + k, "expected a text");
    out = j[k].get<std::string>();
  };
  str("level", r.level);
  str("levelHash", r.levelHash);
  if (j.contains("madeBy") && j["madeBy"].is_string()) r.madeBy = j["madeBy"].get<std::string>();
  if (j.contains("fps")) {
    if (!j["fps"].is_number_integer() || j["fps"].get<int64_t>() < 1 || j["fps"].get<int64_t>() > 1000) fail("/fps", "expected 1..1000");
    r.fps = j["fps"].get<int>();
  }
  if (j.contains("seed")) {
    if (!j["seed"].is_number_unsigned()) fail("/seed", "expected a whole number");
    r.seed = j["seed"].get<uint64_t>();
  }
  if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<int64_t>() < 1 ||
      j["frames"].get<int64_t>() > 10000000)
    fail("/frames", "expected a positive frame count");
  r.frames = j["frames"].get<int64_t>();
  if (j.contains("prefs")) {
    if (!j["prefs"].is_object()) fail("/prefs", "expected an object of integer keys");
    for (auto it = j["prefs"].begin(); it != j["prefs"].end(); ++it) {
      if (!it.value().is_number_integer()) fail("/prefs/" + it.key(), "expected an integer");
      r.prefs[it.key()] = it.value().get<int32_t>();
    }
  } else {
    r.prefs = defaultProofPrefs(r.level);
  }
  if (!j.contains("touches") || !j["touches"].is_array()) fail("/touches", "expected an array");
  int64_t last = -1;
  for (size_t i = 0; i < j["touches"].size(); ++i) {
    const json& t = j["touches"][i];
    std::string where = "/touches/" + std::to_string(i);
    if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() || !t[1].is_array()) fail(where, "expected [frame, [[id, x, y], ...]]");
    TouchChange c;
    c.frame = t[0].get<int64_t>();
    if (c.frame <= last) fail(where, "frames must increase");
    last = c.frame;
    for (const json& f : t[1]) {
      if (!f.is_array() || f.size() != 3 || !f[0].is_number_integer() || !f[1].is_number() || !f[2].is_number())
        fail(where, "a finger is [id, x, y]");
      c.fingers.push_back({f[0].get<int>(), {f[1].get<float>(), f[2].get<float>()}});
    }
    r.touches.push_back(std::move(c));
  }
  return r;
}

void saveProof(const std::filesystem::path& p, const Proof& proof) {
  json j;
  j["level"] = proof.level;
  j["levelHash"] = proof.levelHash;
  j["madeBy"] = proof.madeBy;
  j["fps"] = proof.fps;
  j["seed"] = proof.seed;
  j["frames"] = proof.frames;
  j["prefs"] = json::object();
  for (auto& [k, v] : proof.prefs) j["prefs"][k] = v;
  std::ostringstream ts;
  ts << "[";
  for (size_t i = 0; i < proof.touches.size(); ++i) {
    json fingers = json::array();
    for (auto& f : proof.touches[i].fingers) fingers.push_back({f.id, f.position.x, f.position.y});
    ts << (i ? ",\n  " : "\n  ") << json::array({proof.touches[i].frame, fingers}).dump();
  }
  ts << "\n]";
  // One touch change per line keeps the file diffable.
  std::string head = j.dump(1);
  head.pop_back();  // the closing brace
  while (!head.empty() && (head.back() == '\n' || head.back() == ' ')) head.pop_back();
  std::filesystem::create_directories(p.parent_path());
  std::string tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << head << ",\n \"touches\": " << ts.str() << "\n}\n";
  }
  std::filesystem::rename(tmp, p);
}

// --- one level run --------------------------------------------------------------------------------------------------

LevelRun::LevelRun(const std::filesystem::path& assets, const std::string& level, uint64_t seed, int fps,
                   const std::map<std::string, int32_t>& prefs, bool render, int lateFrames)
    : level_(level), clock_(fps) {
  static int counter = 0;
  dataDir_ = std::filesystem::temp_directory_path() /
             ("kestrel-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dataDir_);
  ke::EngineConfig cfg;
  cfg.assetsDir = assets;
  cfg.dataDir = dataDir_;
  cfg.headless = true;
  cfg.seed = seed;
  cfg.echoLog = false;
  engine_ = makeEngine(cfg);
  engine_->setRendering(render);
  for (auto& [k, v] : prefs) engine_->store().setInt(k, v);
  if (!engine_->loadSceneNow("TitleScreen")) {
    error_ = "the title scene did not load";
    return;
  }
  // The loader marks itself to survive on its first frame.
  for (int i = 0; i < 3 + std::max(0, lateFrames); ++i) frameOnce();
  if (!engine_->loadSceneNow(level)) {
    error_ = "the level scene did not load: " + (engine_->log().all().empty() ? "" : engine_->log().all().back());
    return;
  }
}

LevelRun::~LevelRun() {
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

// Frames as the driver runs them, so a proof flown through the driver ("load TitleScreen", 3 frames, "load" the
// level, then the touches) is the same run.
void LevelRun::frameOnce() {
  engine_->frame(clock_.next());
}

ke::GameObject* LevelRun::craft() {
  ke::GameObject* m = engine_->world().find("master");
  if (!m) return nullptr;
  auto* lv = m->get<lvMaster>();
  return lv ? lv->currentplayer.get() : nullptr;
}

bool LevelRun::step(const std::vector<ke::Finger>& fingers) {
  if (!ok() || result_.finished) return false;
  engine_->input().setFingers(fingers);
  frameOnce();
  ++frame_;
  ke::GameObject* c = craft();
  bool alive = c && c->activeInHierarchy();
  if (engine_->store().getInt("level" + level_) == 1) {
    result_.finished = true;
    if (ke::GameObject* m = engine_->world().find("master"))
      if (auto* lv = m->get<lvMaster>()) {
        result_.time = engine_->store().getFloat("scorelv" + level_);  // the timer itself is cleared right after
        result_.objectivesTotal = int(lv->fulfilledobjs.size());
        result_.objectivesMet = 0;
        for (int f : lv->fulfilledobjs) result_.objectivesMet += f == 1 ? 1 : 0;
      }
  } else if (wasAlive_ && !alive) {
    ++result_.deaths;
  }
  wasAlive_ = alive;
  return !result_.finished;
}

void LevelRun::idle(int frames) {
  if (!ok()) return;
  engine_->input().setFingers({});
  for (int i = 0; i < frames; ++i) frameOnce();
}

RunResult LevelRun::result() const {
  RunResult r = result_;
  r.frames = frame_;
  if (!error_.empty()) r.error = error_;
  return r;
}

RunResult replayProof(const std::filesystem::path& assets, const Proof& proof, bool render,
                      const std::function<void(LevelRun&)>& atEnd, int lateFrames) {
  LevelRun run(assets, proof.level, proof.seed, proof.fps, proof.prefs, render, lateFrames);
  if (!run.ok()) return run.result();
  std::vector<ke::Finger> held;
  size_t next = 0;
  for (int64_t f = 0; f < proof.frames; ++f) {
    while (next < proof.touches.size() && proof.touches[next].frame <= f) held = proof.touches[next++].fingers;
    if (!run.step(held)) break;
  }
  if (atEnd) atEnd(run);
  return run.result();
}

int checkLevels(const std::filesystem::path& assets, const std::vector<std::string>& only) {
  std::vector<std::string> levels = only;
  if (levels.empty()) {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(assets / "proofs", ec))
      if (e.path().extension() == ".json") levels.push_back(e.path().stem().string());
    std::sort(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
      return levelNumberOf(a) != levelNumberOf(b) ? levelNumberOf(a) < levelNumberOf(b) : a < b;
    });
  }
  if (levels.empty()) {
    std::printf("no proofs found in %s\n", (assets / "proofs").string().c_str());
    return 1;
  }
  int failures = 0;
  for (const std::string& lv : levels) {
    Proof p;
    try {
      p = loadProof(proofPath(assets, lv));
    } catch (const ke::LoadError& e) {
      std::printf("level %s: FAILED: proof unreadable: %s\n", lv.c_str(), e.what());
      ++failures;
      continue;
    }
    std::string hash = fileHash(assets / "scenes" / (p.level + ".json"));
    if (hash != p.levelHash) {
      std::printf("level %s: FAILED: the level file changed since its proof was made (%s, proof has %s); make the proof "
                  "again with tools/proofbot\n",
                  lv.c_str(), hash.empty() ? "missing" : hash.c_str(), p.levelHash.c_str());
      ++failures;
      continue;
    }
    bool levelOk = true;
    for (int shift : kProofShifts) {
      RunResult r = replayProof(assets, p, false, {}, shift);
      std::string late = shift ? " (started " + std::to_string(shift) + " frame" + (shift > 1 ? "s" : "") + " later)" : "";
      if (!r.error.empty()) {
        std::printf("level %s%s: FAILED: %s\n", lv.c_str(), late.c_str(), r.error.c_str());
        levelOk = false;
      } else if (!r.finished) {
        std::printf("level %s%s: FAILED: not finished after %lld frames (%d deaths)\n", lv.c_str(), late.c_str(),
                    static_cast<long long>(r.frames), r.deaths);
        levelOk = false;
      } else {
        bool ok = r.allMet();
        std::printf("level %s%s: %s in %.2f s, objectives %d/%d met, %d deaths\n", lv.c_str(), late.c_str(),
                    ok ? "finished" : "FAILED: finished", double(r.time), r.objectivesMet, r.objectivesTotal, r.deaths);
        levelOk = levelOk && ok;
      }
    }
    if (!levelOk) ++failures;
    std::fflush(stdout);
  }
  std::printf("%zu passed, %d failed\n", levels.size() - size_t(failures), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace kestrel
