// Flights from each checkpoint's respawn (--respawns).
#include "bot.hpp"

#include <algorithm>
#include <cstdio>

#include "core/level_catalogue.hpp"

namespace proofbot {

// --respawns: flights from each checkpoint's respawn, added to a level's proof without touching its main flight.
// The proof is replayed to just after it passes a checkpoint, the craft is killed there, and a search of controller
// settings (as for a proof) flies from the respawn to the end zone; a flight is kept when it finishes with no other
// death at every shift of the fixed step's phase. Objectives and time limits do not count here: a respawn starts the
// timer and the items over, and what is shown is that no death is unavoidable after it.
int makeRespawns(const std::filesystem::path& assets, const std::string& level, int attempts, int replan,
                 uint64_t searchSeed) {
  Proof p;
  if (!readProof(assets, level, p)) return 1;
  if (fileHash(assets / "scenes" / (level + ".json")) != p.levelHash) {
    std::printf("level %s: the level file changed since its proof was made: make the proof first\n", level.c_str());
    return 1;
  }
  // Where the main flight passes each checkpoint: the first frame the respawns go there.
  std::vector<ke::Vec3> checkpoints;
  std::map<int, int64_t> passed;
  {
    LevelRun run(assets, p.level, p.seed, p.fps, p.prefs);
    if (!run.ok()) {
      std::printf("level %s: %s\n", level.c_str(), run.error().c_str());
      return 1;
    }
    checkpoints = checkpointsOf(run.engine());
    std::vector<ke::Finger> held;
    size_t next = 0;
    for (int64_t f = 0; f < p.frames; ++f) {
      while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
      if (!run.step(held)) break;
      const int k = currentCheckpoint(run.engine());
      if (k >= 0 && !passed.count(k)) passed[k] = f + 1;
    }
  }
  if (checkpoints.empty()) {
    std::printf("level %s: no checkpoints\n", level.c_str());
    return 0;
  }
  int failed = 0;
  for (int k = 0; k < int(checkpoints.size()); ++k) {
    if (!passed.count(k)) {
      std::printf("level %s checkpoint %d: the proof never passes it\n", level.c_str(), k + 1);
      ++failed;
      continue;
    }
    // A flight the proof already holds for this checkpoint is kept while it still holds at every shift.
    if (auto had = std::find_if(p.respawns.begin(), p.respawns.end(), [&](const RespawnSegment& r) { return r.checkpoint == k; });
        had != p.respawns.end()) {
      bool holds = true;
      for (int shift : kProofShifts) {
        RunResult r = replayRespawn(assets, p, *had, shift);
        holds = holds && r.finished && r.deaths == 1;
      }
      if (holds) {
        std::printf("level %s checkpoint %d: its flight from the respawn still holds\n", level.c_str(), k + 1);
        had->madeFor = flightDigest(p);
        continue;
      }
    }
    // Soon after the pass, where a death sends the craft back to it. The death panel waits for a tap a fixed time
    // after the kill and the flight taps at a fixed beat, so a tap that lands on the panel's first frame in one
    // phase of the fixed step misses it in another: each attempt dies a few frames later than the one before.
    // Half a second past it: a replay at another phase passes it a few frames later.
    auto killFor = [&](int a) { return passed[k] + 30 + (a % 6) * 3; };
    int64_t killAt = killFor(0);
    ke::Random rng(0x7e5 + uint64_t(levelNumberOf(level)) * 31 + uint64_t(k) + searchSeed * 7919);
    ke::Random stRng(0x57 + uint64_t(levelNumberOf(level)) + uint64_t(k) * 131);
    Settings s;
    s.replan = replan;
    Motion motion;
    FlightAids aids;
    aids.record = &motion;
    aids.prefix = &p;
    aids.killAt = killAt;
    bool found = false;
    for (int a = 0; a < attempts && !found; ++a) {
      killAt = aids.killAt = killFor(a);
      if (a > 0 && replan <= 0 && (motion.moving || motion.shots)) {
        aids.motion = &motion;
        if (a > 1) {
          varyPlanning(aids, stRng);
        }
      }
      if (a > 0) {
        widenSearch(s, rng, replan);
      }
      Attempt at = fly(assets, level, s, killAt + 60 * 120, nullptr, nullptr, aids);
      std::printf("level %s checkpoint %d attempt %d: %s, %d deaths after the respawn, %.2f s%s%s\n", level.c_str(),
                  k + 1, a + 1, at.result.finished ? "finished" : "not finished", std::max(0, at.result.deaths - 1),
                  double(at.result.time), at.result.error.empty() ? "" : ": ", at.result.error.c_str());
      std::fflush(stdout);
      if (!at.result.finished || at.result.deaths != 1) continue;
      RespawnSegment seg;
      seg.checkpoint = k;
      seg.madeFor = flightDigest(p);
      seg.at = killAt;
      seg.frames = at.result.frames + 30;
      for (const TouchChange& t : at.touches)
        if (t.frame >= killAt) seg.touches.push_back(t);
      bool robust = true;
      for (int shift : kProofShifts) {
        RunResult r = replayRespawn(assets, p, seg, shift);
        if (!r.finished || r.deaths != 1) {
          std::printf("level %s checkpoint %d attempt %d: rejected, the replay started %d frame(s) later %s\n",
                      level.c_str(), k + 1, a + 1, shift, r.finished ? "dies again" : "does not finish");
          robust = false;
          break;
        }
      }
      if (!robust) continue;
      p.respawns.erase(std::remove_if(p.respawns.begin(), p.respawns.end(),
                                      [&](const RespawnSegment& old) { return old.checkpoint == k; }),
                       p.respawns.end());
      p.respawns.push_back(std::move(seg));
      found = true;
    }
    if (!found) {
      std::printf("level %s checkpoint %d: no flight from its respawn found\n", level.c_str(), k + 1);
      ++failed;
    }
  }
  std::sort(p.respawns.begin(), p.respawns.end(),
            [](const RespawnSegment& a, const RespawnSegment& b) { return a.checkpoint < b.checkpoint; });
  saveProof(proofPath(assets, level), p);
  std::printf("level %s: %zu of %zu checkpoints flown from their respawn, written to %s\n", level.c_str(),
              p.respawns.size(), checkpoints.size(), proofPath(assets, level).string().c_str());
  return failed ? 1 : 0;
}

}  // namespace proofbot
