#pragma once
// Proof replays: recorded touches that finish a level from its start, and the check that replays them all.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace kestrel {

struct TouchChange {
  int64_t frame = 0;                // frames since the level scene was loaded (0 = the first frame)
  std::vector<ke::Finger> fingers;  // the fingers held from that frame on
};

// A flight from a checkpoint's respawn: the proof's own touches up to frame `at` (just after the checkpoint was
// passed), the craft killed there, then these touches (frames counted from the level's load, as the proof's) until
// the level is finished from the respawn.
struct RespawnSegment {
  int checkpoint = 0;      // which checkpoint: its place among the level's checkpoints in scene order, from 0
  int64_t at = 0;
  int64_t frames = 0;      // frames to run at most, from the level's load
  std::vector<TouchChange> touches;
  std::string madeFor;     // flightDigest of the proof it was flown from: a proof made again leaves it stale
};

struct Proof {
  std::string level;
  std::string levelHash;  // hash of the level's scene file when the proof was made
  int fps = 60;
  uint64_t seed = 1;
  std::map<std::string, int32_t> prefs;  // the store before the level starts
  int64_t frames = 0;                    // frames to run at most
  std::vector<TouchChange> touches;
  std::string madeBy;
  std::vector<RespawnSegment> respawns;  // optional: one per checkpoint (kestrel_proofbot --respawns)
};

// FNV-1a 64 of a file's bytes, as "fnv1a64:<hex>"; empty when unreadable.
std::string fileHash(const std::filesystem::path& p);
std::filesystem::path proofPath(const std::filesystem::path& assets, const std::string& level);
// Throws ke::LoadError (file, place, reason) when malformed.
Proof loadProof(const std::filesystem::path& p);
void saveProof(const std::filesystem::path& p, const Proof& proof);
// The store a proof starts from when it names none: the first-run notice seen and every earlier level finished.
std::map<std::string, int32_t> defaultProofPrefs(const std::string& level);

struct RunResult {
  bool finished = false;
  float time = 0;             // the level timer at the end, seconds
  int objectivesMet = 0;
  int objectivesTotal = 0;
  int deaths = 0;
  int64_t frames = 0;
  std::string error;          // set when the run could not be made
  bool allMet() const { return finished && objectivesMet == objectivesTotal; }
};

// A level run from its start: title scene first (so the loader exists), then the level. The caller feeds fingers.
class LevelRun {
 public:
  // `lateFrames`: extra title frames before the level loads, which shifts the fixed step's phase against the frames.
  LevelRun(const std::filesystem::path& assets, const std::string& level, uint64_t seed, int fps,
           const std::map<std::string, int32_t>& prefs, bool render = false, int lateFrames = 0);
  ~LevelRun();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  ke::Engine& engine() { return *engine_; }
  // One frame with these fingers held; returns false once the level is finished.
  bool step(const std::vector<ke::Finger>& fingers);
  // Frames with no finger down (after the end: the end screen comes up).
  void idle(int frames);
  bool finished() const { return result_.finished; }
  RunResult result() const;
  int64_t frame() const { return frame_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }  // the run's own store
  // The current craft, or null between lives.
  ke::GameObject* craft();
  // Kills the current craft as a hazard would (its "triggerDeath", what a driver's "call" reaches); false when
  // there is no live craft.
  bool killCraft();

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<ke::Engine> engine_;
  std::string level_;
  std::string error_;
  void frameOnce();
  ke::FrameClock clock_;  // frames since the engine started
  int64_t frame_ = 0;
  bool wasAlive_ = false;
  RunResult result_;
};

// `atStart` sees the level loaded, before its first frame; `atEnd` the run after its last.
RunResult replayProof(const std::filesystem::path& assets, const Proof& proof, bool render = false,
                      const std::function<void(LevelRun&)>& atEnd = {}, int lateFrames = 0,
                      const std::function<void(LevelRun&)>& atStart = {});

// The level file's hash and the main flight's touches in one digest: what a respawn flight was made for.
std::string flightDigest(const Proof& proof);

// The proof's touches to `segment.at`, the craft killed, then the segment's touches: the level finished from the
// checkpoint's respawn, with the forced death its only one, or not.
RunResult replayRespawn(const std::filesystem::path& assets, const Proof& proof, const RespawnSegment& segment,
                        int lateFrames = 0);
// The checkpoints of the level loaded in `e` (their objects' places), in scene order, inactive ones included: a
// segment's `checkpoint` is an index into this list, which stands as long as the level file does (its hash is in
// the proof).
std::vector<ke::Vec3> checkpointsOf(ke::Engine& e);
// The checkpoint the level's respawns go to now, or -1 before any was passed.
int currentCheckpoint(ke::Engine& e);

// A route a replay cannot survive with the fixed step's phase shifted is a route a player cannot fly: every proof is
// replayed with the level started 0, 1 and 2 frames later.
inline constexpr int kProofShifts[] = {0, 1, 2};

// `kestrel --check-levels [LEVEL...]`: replays every proof (or the named ones), prints a line per level, 0 when all pass.
int checkLevels(const std::filesystem::path& assets, const std::vector<std::string>& only);

}  // namespace kestrel
