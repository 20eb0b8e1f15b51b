/*
 * Proves that levels can be finished by flying recorded touches through a headless engine.
 * checkLevels reads each proof, compares its stored hash with the level's scene file, replays the
 * main flight at every start shift and then, through checkRespawns, the flights from the
 * checkpoints. Each replay builds its own LevelRun, which owns an engine and a temporary data
 * folder, so no saved progress passes between runs. A run is constructed, checked with ok(),
 * stepped one frame at a time and read with result().
 */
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
#include "hazards/BossScript.hpp"
#include "hazards/triggerActivateShoot.hpp"
#include "player/changeSpawnpoint.hpp"

namespace kestrel {

using nlohmann::json;

// Returns an empty text when the file cannot be opened, which checkLevels reports as missing. An
// empty file still gives a full hash text.
std::string fileHash(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  uint64_t h = 1469598103934665603ull;
  char buf[4096];
  // The last block is usually short: read() then fails but gcount() is above 0, so its bytes still
  // count. A 5000-byte file gives 4096, then 904, then 0, which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
      // change the hash from one platform to another.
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

// When levelNumberOf gives 4, the keys are ff, level1, level2 and level3. The level's own key must
// stay out, since LevelRun::step takes a 1 there as the finish.
std::map<std::string, int32_t> defaultProofPrefs(const std::string& level) {
  std::map<std::string, int32_t> p{{"ff", 1}};
  const int n = levelNumberOf(level);
  for (int i = 1; i < n; ++i) p["level" + std::to_string(i)] = 1;
  return p;
}

// Checks each value before using it and throws ke::LoadError with the file, the place inside it
// (such as "/touches/2") and the reason, so a caller gets a whole proof or none.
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
    // The range is tested on the 64-bit value, before it is narrowed to int, so a huge number
    // cannot wrap into the accepted range.
    if (!j["fps"].is_number_integer() || j["fps"].get<int64_t>() < 1 || j["fps"].get<int64_t>() > 1000) fail("/fps", "expected 1..1000");
    r.fps = j["fps"].get<int>();
  }
  if (j.contains("seed")) {
    // The parser stores whole numbers from 0 up as unsigned, so this refuses -1 and 1.5 alike.
    if (!j["seed"].is_number_unsigned()) fail("/seed", "expected a whole number");
    r.seed = j["seed"].get<uint64_t>();
  }
  if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<int64_t>() < 1 ||
      j["frames"].get<int64_t>() > 10000000)
    fail("/frames", "expected a positive frame count");
  r.frames = j["frames"].get<int64_t>();
  // An object given here replaces the defaults entirely: "prefs": {} means no keys at all, while
  // leaving "prefs" out brings in defaultProofPrefs for the level read above.
  if (j.contains("prefs")) {
    if (!j["prefs"].is_object()) fail("/prefs", "expected an object of integer keys");
    for (auto it = j["prefs"].begin(); it != j["prefs"].end(); ++it) {
      if (!it.value().is_number_integer()) fail("/prefs/" + it.key(), "expected an integer");
      r.prefs[it.key()] = it.value().get<int32_t>();
    }
  } else {
    r.prefs = defaultProofPrefs(r.level);
  }
  // Touch changes by frame, frames increasing: [[frame, [[id, x, y], ...]], ...].
  auto touchesOf = [&](const json& list, const std::string& at) {
    if (!list.is_array()) fail(at, "expected an array");
    std::vector<TouchChange> out;
    // Starting at -1 allows frame 0 and refuses negative frames. The order is strict, so frames 0,
    // 30, 30 fail at the third entry.
    int64_t last = -1;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& t = list[i];
      std::string where = at + "/" + std::to_string(i);
      if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() || !t[1].is_array()) fail(where, "expected [frame, [[id, x, y], ...]]");
      TouchChange c;
      c.frame = t[0].get<int64_t>();
      if (c.frame <= last) fail(where, "frames must increase");
      last = c.frame;
      // An empty finger list is valid and means that all fingers are lifted from that frame on.
      for (const json& f : t[1]) {
        if (!f.is_array() || f.size() != 3 || !f[0].is_number_integer() || !f[1].is_number() || !f[2].is_number())
          fail(where, "a finger is [id, x, y]");
        c.fingers.push_back({f[0].get<int>(), {f[1].get<float>(), f[2].get<float>()}});
      }
      out.push_back(std::move(c));
    }
    return out;
  };
  if (!j.contains("touches")) fail("/touches", "expected an array");
  r.touches = touchesOf(j["touches"], "/touches");
  // Read after "frames", because each flight's "at" is checked against r.frames.
  if (auto it = j.find("respawns"); it != j.end()) {
    if (!it->is_array()) fail("/respawns", "expected an array of respawn flights");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& o = (*it)[i];
      const std::string where = "/respawns/" + std::to_string(i);
      if (!o.is_object()) fail(where, "expected {\"checkpoint\", \"at\", \"frames\", \"touches\"}");
      RespawnSegment seg;
      // contains() has to come first: o is const, and operator[] on a const object has no defined
      // result for an absent key.
      if (!o.contains("checkpoint") || !o["checkpoint"].is_number_integer() || o["checkpoint"].get<int64_t>() < 0 ||
          o["checkpoint"].get<int64_t>() > 1000)
        fail(where + "/checkpoint", "expected the checkpoint's place among the level's checkpoints, from 0");
      seg.checkpoint = o["checkpoint"].get<int>();
      if (!o.contains("at") || !o["at"].is_number_integer() || o["at"].get<int64_t>() < 1 || o["at"].get<int64_t>() > r.frames)
        fail(where + "/at", "expected a frame of the proof's flight");
      seg.at = o["at"].get<int64_t>();
      // "frames" counts from the start of the level, not from the respawn: "at" 600 with "frames"
      // 900 flies 300 frames after the kill.
      if (!o.contains("frames") || !o["frames"].is_number_integer() || o["frames"].get<int64_t>() <= seg.at ||
          o["frames"].get<int64_t>() > 10000000)
        fail(where + "/frames", "expected a frame count past \"at\"");
      seg.frames = o["frames"].get<int64_t>();
      if (!o.contains("touches")) fail(where + "/touches", "expected an array");
      seg.touches = touchesOf(o["touches"], where + "/touches");
      if (auto m = o.find("madeFor"); m != o.end()) {
        if (!m->is_string()) fail(where + "/madeFor", "expected a text");
        seg.madeFor = m->get<std::string>();
      }
      // Looking at the first touch is enough, since touchesOf has already made sure that frames
      // increase.
      if (!seg.touches.empty() && seg.touches.front().frame < seg.at)
        fail(where + "/touches/0", "a respawn flight's touches start at its \"at\" frame");
      r.respawns.push_back(std::move(seg));
    }
  }
  return r;
}

// Writes the small fields through the json library and lays out touches and respawns by hand.
// Whatever is written here has to pass the checks in loadProof.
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
  // One touch change per line keeps the file diffable.
  auto touchLines = [](const std::vector<TouchChange>& touches, const std::string& indent, const std::string& close) {
    std::ostringstream ts;
    ts << "[";
    for (size_t i = 0; i < touches.size(); ++i) {
      json fingers = json::array();
      for (auto& f : touches[i].fingers) fingers.push_back({f.id, f.position.x, f.position.y});
      // The comma goes before each entry but the first, so one entry or none still makes a valid
      // array.
      ts << (i ? ",\n" : "\n") << indent << json::array({touches[i].frame, fingers}).dump();
    }
    ts << "\n" << close << "]";
    return ts.str();
  };
  std::ostringstream ts;
  ts << touchLines(proof.touches, "  ", "");
  // With no respawn flights the key is left out, which loadProof accepts as none.
  if (!proof.respawns.empty()) {
    ts << ",\n \"respawns\": [";
    for (size_t i = 0; i < proof.respawns.size(); ++i) {
      const RespawnSegment& seg = proof.respawns[i];
      // dump() adds the quotes and escapes to madeFor, while the numbers beside it need neither.
      ts << (i ? ",\n  {" : "\n  {") << "\"checkpoint\": " << seg.checkpoint << ", \"at\": " << seg.at
         << ", \"frames\": " << seg.frames << ", \"madeFor\": " << json(seg.madeFor).dump()
         << ",\n   \"touches\": " << touchLines(seg.touches, "    ", "   ") << "}";
    }
    ts << "\n ]";
  }
  // The text ends in a newline and a closing brace. Both are cut so that more keys can follow: a
  // last line "seed": 7 is then continued with a comma and "touches".
  std::string head = j.dump(1);
  head.pop_back();  // the closing brace
  while (!head.empty() && (head.back() == '\n' || head.back() == ' ')) head.pop_back();
  std::filesystem::create_directories(p.parent_path());
  // The text goes to a neighbouring file first, so the proof's own name is not touched during the
  // writing. The inner block closes the stream, and so flushes it, before the rename.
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
  // Process id and counter together keep runs apart, within one process and between processes: the
  // third run of process 4120 uses kestrel-run-4120-3.
  static int counter = 0;
  dataDir_ = std::filesystem::temp_directory_path() /
             ("kestrel-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  // Process ids come round again, so a folder left by an earlier process could otherwise bring old
  // saved progress into this run.
  std::filesystem::remove_all(dataDir_);
  ke::EngineConfig cfg;
  cfg.assetsDir = assets;
  cfg.dataDir = dataDir_;
  cfg.headless = true;
  cfg.seed = seed;
  cfg.echoLog = false;
  engine_ = makeEngine(cfg);
  engine_->setRendering(render);
  // The keys are stored before any scene loads, so scripts find them from their first frame.
  for (auto& [k, v] : prefs) engine_->store().setInt(k, v);
  // A failed load is not thrown: error_ keeps the reason, result() passes it on, and callers test
  // ok() before flying.
  if (!engine_->loadSceneNow("TitleScreen")) {
    error_ = "the title scene did not load";
    return;
  }
  // The loader marks itself to survive on its first frame.
  for (int i = 0; i < 3 + std::max(0, lateFrames); ++i) frameOnce();
  // With lateFrames 2, five title frames have run by now instead of three, so the level starts two
  // frames later on the same clock. They are not counted in frame_.
  if (!engine_->loadSceneNow(level)) {
    error_ = "the level scene did not load: " + (engine_->log().all().empty() ? "" : engine_->log().all().back());
    return;
  }
}

// The engine goes first, since it was given this folder for its data. The error_code form keeps a
// failed removal from throwing out of the destructor.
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

// Looked up afresh on each call, so a change of currentplayer is noticed. Null when the master
// object, its lvMaster or the player is absent.
ke::GameObject* LevelRun::craft() {
  ke::GameObject* m = engine_->world().find("master");
  if (!m) return nullptr;
  auto* lv = m->get<lvMaster>();
  return lv ? lv->currentplayer.get() : nullptr;
}

// Only an active craft can be killed, the same test that step() uses for being alive. False also
// when sendMessage reports false.
bool LevelRun::killCraft() {
  ke::GameObject* c = craft();
  if (!c || !c->activeInHierarchy()) return false;
  return engine_->sendMessage(*c, "triggerDeath", true);
}

// Sets the fingers, runs one frame, then judges the outcome. Returns false once the level is
// finished or when the run never started; a death does not stop it.
bool LevelRun::step(const std::vector<ke::Finger>& fingers) {
  if (!ok() || result_.finished) return false;
  engine_->input().setFingers(fingers);
  frameOnce();
  ++frame_;
  ke::GameObject* c = craft();
  bool alive = c && c->activeInHierarchy();
  // The finish is read from the saved progress. It is tested before the death check, so a craft
  // that vanishes on the finishing frame adds no death.
  if (engine_->store().getInt("level" + level_) == 1) {
    result_.finished = true;
    if (ke::GameObject* m = engine_->world().find("master"))
      if (auto* lv = m->get<lvMaster>()) {
        result_.time = engine_->store().getFloat("scorelv" + level_);  // the timer itself is cleared right after
        // Each entry equal to 1 is an objective met: values 1, 0, 1 give 2 of 3.
        result_.objectivesTotal = int(lv->fulfilledobjs.size());
        result_.objectivesMet = 0;
        for (int f : lv->fulfilledobjs) result_.objectivesMet += f == 1 ? 1 : 0;
      }
  } else if (wasAlive_ && !alive) {
    // Counts the change from alive to not alive, so a craft that stays hidden for 60 frames is one
    // death, not 60.
    ++result_.deaths;
  }
  wasAlive_ = alive;
  return !result_.finished;
}

// Runs frames with no finger down and without any bookkeeping: frame_, deaths and the finish stay
// as the last step() left them.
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

// Touches are changes, not samples: with entries at frames 10 and 25, the fingers of the first are
// held for frames 10 to 24. atStart runs after the level has loaded and before its first step.
// atEnd runs while the engine still exists, finished or not, but neither runs when loading failed.
RunResult replayProof(const std::filesystem::path& assets, const Proof& proof, bool render,
                      const std::function<void(LevelRun&)>& atEnd, int lateFrames,
                      const std::function<void(LevelRun&)>& atStart) {
  LevelRun run(assets, proof.level, proof.seed, proof.fps, proof.prefs, render, lateFrames);
  if (!run.ok()) return run.result();
  if (atStart) atStart(run);
  std::vector<ke::Finger> held;
  size_t next = 0;
  for (int64_t f = 0; f < proof.frames; ++f) {
    while (next < proof.touches.size() && proof.touches[next].frame <= f) held = proof.touches[next++].fingers;
    if (!run.step(held)) break;
  }
  if (atEnd) atEnd(run);
  return run.result();
}

// Ties respawn flights to the main flight they branch from. It covers the level hash and the main
// touches only, so adding respawn flights leaves it unchanged, while moving one finger makes them
// stale.
std::string flightDigest(const Proof& proof) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<const uint8_t*>(data)[i];
      h *= 1099511628211ull;
    }
  };
  mix(proof.levelHash.data(), proof.levelHash.size());
  for (const TouchChange& t : proof.touches) {
    // Fields are mixed one at a time, because hashing whole structs would take in padding bytes
    // with no fixed value.
    mix(&t.frame, sizeof t.frame);
    for (const ke::Finger& f : t.fingers) {
      mix(&f.id, sizeof f.id);
      mix(&f.position.x, sizeof f.position.x);
      mix(&f.position.y, sizeof f.position.y);
    }
  }
  char out[40];
  std::snprintf(out, sizeof out, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Flies the main proof up to segment.at, kills the craft there and goes on with the segment's
// touches. The run has to repeat the main flight so that the respawn happens at the checkpoint
// reached by then.
RunResult replayRespawn(const std::filesystem::path& assets, const Proof& proof, const RespawnSegment& segment,
                        int lateFrames) {
  LevelRun run(assets, proof.level, proof.seed, proof.fps, proof.prefs, false, lateFrames);
  if (!run.ok()) return run.result();
  std::vector<ke::Finger> held;
  size_t next = 0;
  for (int64_t f = 0; f < segment.at; ++f) {
    while (next < proof.touches.size() && proof.touches[next].frame <= f) held = proof.touches[next++].fingers;
    if (!run.step(held)) break;
  }
  // A level finished before the kill says nothing about the respawn, so finished is cleared and
  // the reason given.
  if (run.finished() || !run.killCraft()) {
    RunResult r = run.result();
    r.finished = false;
    r.error = "no live craft to kill at frame " + std::to_string(segment.at);
    return r;
  }
  // Only the index starts over. The fingers held at the kill stay down until the segment's first
  // change, and f keeps counting from the start of the level.
  next = 0;
  for (int64_t f = segment.at; f < segment.frames; ++f) {
    while (next < segment.touches.size() && segment.touches[next].frame <= f) held = segment.touches[next++].fingers;
    if (!run.step(held)) break;
  }
  return run.result();
}

namespace {
// Every component of a type in scene order, inactive objects included (a boss waits hidden until the craft comes).
template <class T> std::vector<T*> allOf(ke::Engine& e) {
  // The pointers belong to the engine's world and must not outlive it.
  std::vector<T*> out;
  for (const auto& o : e.world().objects())
    if (!o->destroyed())
      if (T* c = o->get<T>()) out.push_back(c);
  return out;
}
}  // namespace

// A place in this list is the checkpoint number that proofs store, so reordering checkpoints in a
// scene changes what a respawn flight refers to. Positions are copies and may outlive the engine.
std::vector<ke::Vec3> checkpointsOf(ke::Engine& e) {
  std::vector<ke::Vec3> out;
  for (changeSpawnpoint* c : allOf<changeSpawnpoint>(e)) out.push_back(c->gameObject().position());
  return out;
}

// Gives the same numbering as checkpointsOf, since both walk allOf. It is -1 when the spawn
// position is not a checkpoint.
int currentCheckpoint(ke::Engine& e) {
  ke::GameObject* m = e.world().find("master");
  auto* lv = m ? m->get<lvMaster>() : nullptr;
  ke::GameObject* at = lv ? lv->spawnPos.get() : nullptr;
  if (!at || !at->get<changeSpawnpoint>()) return -1;
  std::vector<changeSpawnpoint*> all = allOf<changeSpawnpoint>(e);
  for (size_t i = 0; i < all.size(); ++i)
    if (&all[i]->gameObject() == at) return int(i);
  return -1;
}

namespace {

// A boss is fought with the gun: a craft respawned at a checkpoint past every shoot-enabling gate (on a level whose
// own value leaves the gun off) comes back without it and cannot win. The checkpoints where that happens.
std::vector<int> gunlessRespawns(ke::Engine& e) {
  std::vector<int> out;
  const auto bosses = allOf<BossScript>(e);
  ke::GameObject* m = e.world().find("master");
  const auto* lv = m ? m->get<lvMaster>() : nullptr;
  if (bosses.empty() || !lv || lv->shoot) return out;
  // A start below any real position; with at least one boss here, the loop replaces it by the
  // rightmost one's x.
  float bossX = -1e9f;
  for (BossScript* b : bosses) bossX = std::max(bossX, b->gameObject().position().x);
  const std::vector<ke::Vec3> cps = checkpointsOf(e);
  for (int k = 0; k < int(cps.size()); ++k) {
    bool gun = false;
    for (triggerActivateShoot* g : allOf<triggerActivateShoot>(e)) {
      const float x = g->gameObject().position().x;
      // With a checkpoint at x 50 and the boss at 120, a gate at 80 gives the gun back, but one at
      // 40 already lies behind the craft.
      gun = gun || (x > cps[size_t(k)].x && x < bossX);
    }
    if (!gun && cps[size_t(k)].x < bossX) out.push_back(k);
  }
  return out;
}

// Every checkpoint flown from its respawn, at every shift: false when one fails. Checkpoints without a flight yet
// are listed, not failed (the proof bot's --respawns adds them to a proof).
bool checkRespawns(const std::filesystem::path& assets, const std::string& lv, const Proof& p,
                   const std::vector<ke::Vec3>& checkpoints) {
  bool ok = true;
  std::string missing;
  int nMissing = 0;
  const std::string digest = flightDigest(p);
  auto name = [&](int k) {
    char b[64];
    std::snprintf(b, sizeof b, "%d at (%.1f, %.1f)", k + 1, double(checkpoints[size_t(k)].x), double(checkpoints[size_t(k)].y));
    return std::string(b);
  };
  for (int k = 0; k < int(checkpoints.size()); ++k) {
    // If two flights name the same checkpoint, the first is the one flown.
    auto seg = std::find_if(p.respawns.begin(), p.respawns.end(), [&](const RespawnSegment& s) { return s.checkpoint == k; });
    // A flight made for another main flight (the proof was made again since) is as good as none.
    if (seg == p.respawns.end() || seg->madeFor != digest) {
      missing += (missing.empty() ? "" : ", ") + name(k) + (seg == p.respawns.end() ? "" : " (stale)");
      ++nMissing;
      continue;
    }
    for (int shift : kProofShifts) {
      RunResult r = replayRespawn(assets, p, *seg, shift);
      std::string late = shift ? " (started " + std::to_string(shift) + " frame" + (shift > 1 ? "s" : "") + " later)" : "";
      std::string why;
      // The error is looked at first because replayRespawn also clears finished when it sets one.
      // A good flight has exactly one death, the forced kill.
      if (!r.error.empty()) why = r.error;
      else if (!r.finished) why = "not finished after the respawn (" + std::to_string(r.deaths) + " deaths)";
      else if (r.deaths != 1) why = "finished, but with " + std::to_string(r.deaths - 1) + " death(s) after the respawn";
      if (why.empty()) {
        std::printf("level %s from checkpoint %s%s: finished in %.2f s after its respawn\n", lv.c_str(), name(k).c_str(),
                    late.c_str(), double(r.time));
      } else {
        std::printf("level %s from checkpoint %s%s: FAILED: %s\n", lv.c_str(), name(k).c_str(), late.c_str(), why.c_str());
        ok = false;
      }
    }
  }
  // The loop above goes through the level's checkpoints, so a flight from a checkpoint that the
  // level lacks would pass unnoticed without this.
  for (const RespawnSegment& s : p.respawns)
    if (s.checkpoint >= int(checkpoints.size())) {
      std::printf("level %s: FAILED: its proof flies from checkpoint %d, the level has %zu\n", lv.c_str(),
                  s.checkpoint + 1, checkpoints.size());
      ok = false;
    }
  if (nMissing > 0)
    std::printf("level %s: %d of %zu checkpoints not yet flown from their respawn (%s): kestrel_proofbot --respawns %s\n",
                lv.c_str(), nMissing, checkpoints.size(), missing.c_str(), lv.c_str());
  return ok;
}

}  // namespace

// Returns 0 when every level passes and 1 otherwise, also when there is nothing to check. An empty
// list means every proof in the folder.
int checkLevels(const std::filesystem::path& assets, const std::vector<std::string>& only) {
  std::vector<std::string> levels = only;
  if (levels.empty()) {
    // With the error code, a missing proofs folder gives an empty list and the message below
    // instead of an exception.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(assets / "proofs", ec))
      if (e.path().extension() == ".json") levels.push_back(e.path().stem().string());
    std::sort(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
      // Sorting by number puts level 10 after level 9; the name settles equal numbers.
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
      // An unreadable proof costs only its own level, and the rest are still checked.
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
    std::vector<ke::Vec3> checkpoints;
    std::vector<int> gunless;
    for (int shift : kProofShifts) {
      RunResult r = replayProof(assets, p, false, {}, shift, [&](LevelRun& run) {
        // Checkpoints are taken from the unshifted run alone, so kProofShifts has to contain 0.
        // Without it the list stays empty and checkRespawns fails every respawn flight.
        if (shift != 0) return;
        checkpoints = checkpointsOf(run.engine());
        gunless = gunlessRespawns(run.engine());
      });
      std::string late = shift ? " (started " + std::to_string(shift) + " frame" + (shift > 1 ? "s" : "") + " later)" : "";
      if (!r.error.empty()) {
        std::printf("level %s%s: FAILED: %s\n", lv.c_str(), late.c_str(), r.error.c_str());
        levelOk = false;
      } else if (!r.finished) {
        std::printf("level %s%s: FAILED: not finished after %lld frames (%d deaths)\n", lv.c_str(), late.c_str(),
                    static_cast<long long>(r.frames), r.deaths);
        levelOk = false;
      } else {
        // Finishing is not enough, the objectives must be met too. Deaths are printed but do not
        // fail the level.
        bool ok = r.allMet();
        std::printf("level %s%s: %s in %.2f s, objectives %d/%d met, %d deaths\n", lv.c_str(), late.c_str(),
                    ok ? "finished" : "FAILED: finished", double(r.time), r.objectivesMet, r.objectivesTotal, r.deaths);
        levelOk = levelOk && ok;
      }
    }
    for (int k : gunless)
      std::printf("level %s: WARNING: a craft respawned at checkpoint %d has no gun for the boss: no shoot-enabling "
                  "gate lies between it and the boss\n", lv.c_str(), k + 1);
    // Respawn flights begin with part of the main flight, so they are tried only when that one
    // passed at every shift.
    if (levelOk && !checkRespawns(assets, lv, p, checkpoints)) levelOk = false;
    if (!levelOk) ++failures;
    std::fflush(stdout);
  }
  // A level adds at most one failure, whichever way it fails, so the subtraction cannot go below
  // zero.
  std::printf("%zu passed, %d failed\n", levels.size() - size_t(failures), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace kestrel
