// The search for a proof: controller settings widened attempt by attempt until a flight finishes with every
// objective met and no death, at every shift of the fixed step's phase.
#include "bot.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/level_catalogue.hpp"

namespace proofbot {

// Later attempts plan around the recorded motion with other slack, margins and reach.
void varyPlanning(FlightAids& aids, ke::Random& stRng) {
  aids.st.slackSteps = int(stRng.range(3.0f, 11.0f));
  aids.st.dynMargin = stRng.range(0.3f, 0.75f);
  aids.st.horizon = stRng.range(16.0f, 40.0f);
  aids.st.replanEvery = int(stRng.range(2.0f, 7.0f));
}

// Widens the search around the default pilot settings (the draws in this order keep searches repeatable).
void widenSearch(Settings& s, ke::Random& rng, int replan) {
  s.correct = rng.range(0.12f, 0.6f);
  s.lead = rng.range(0.0f, 0.4f);
  s.tau = rng.range(0.05f, 0.3f);
  s.wallWeight = rng.range(0.1f, 3.0f);
  s.margin = rng.range(0.2f, 0.7f);
  s.vyLimit = rng.range(0.0f, 1.0f) < 0.5f ? 0.0f : rng.range(3.0f, 9.0f);
  s.brakeLook = rng.range(0.2f, 1.0f);
  if (replan > 0) s.predictSlack = rng.range(0.1f, 0.45f);
}

int makeProof(const std::filesystem::path& assets, const std::string& level, int attempts, int replan,
              uint64_t searchSeed, bool human, int lateFrames, float maxDrag) {
  ke::Random rng(0x5eed + uint64_t(levelNumberOf(level)) + searchSeed * 7919);
  Settings s;
  s.lateFrames = lateFrames;
  s.maxDrag = maxDrag;
  s.replan = replan;
  Proof p;
  bool found = false;
  // A boss fight takes its time (the gallery plays every attack first).
  int64_t maxFrames = 60 * 120;
  {
    std::ifstream scene(assets / "scenes" / (level + ".json"));
    const std::string text((std::istreambuf_iterator<char>(scene)), std::istreambuf_iterator<char>());
    if (text.find("\"BossScript\"") != std::string::npos) maxFrames = 60 * 180;
  }
  // A timed objective is real: the proof keeps 10 % or more of the tightest limit to spare.
  float timeLimit = 0;
  try {
    LevelCatalogue cat = LevelCatalogue::load(assets / LevelCatalogue::kFile);
    if (const LevelEntry* le = cat.levelOfScene(level); le && le->objectives)
      for (const ObjectivePair& o : *le->objectives) {
        if (o.kind == 0 && o.value < 10000 && (timeLimit == 0 || float(o.value) < timeLimit)) timeLimit = float(o.value);
        if (o.kind == 4) s.shotBudget = std::max(0, o.value - 1);
      }
  } catch (const ke::LoadError& err) {
    std::printf("level %s: %s\n", level.c_str(), err.what());
  }
  Motion motion;  // every flight records where the moving hazards are; from the second on, flights plan around them
  FlightAids aids;
  aids.record = &motion;
  ke::Random stRng(0x57 + uint64_t(levelNumberOf(level)));
  for (int k = 0; k < attempts && !found; ++k) {
    if (k > 0 && replan <= 0 && (motion.moving || motion.shots)) {  // --dynamic plans as it flies instead
      aids.motion = &motion;
      if (k > 1) {
        varyPlanning(aids, stRng);
      }
    }
    if (k > 0) {  // widen the search around the defaults
      widenSearch(s, rng, replan);
    }
    // PROOFBOT_FROM=N goes on with the search at attempt N (the settings before it are drawn all the same).
    if (const char* from = std::getenv("PROOFBOT_FROM"); from && k + 1 < std::atoi(from)) continue;
    Attempt a = fly(assets, level, s, maxFrames, nullptr, nullptr, aids);
    std::printf("level %s attempt %d: %s, %d deaths, %.2f s, objectives %d/%d%s%s\n", level.c_str(), k + 1,
                a.result.finished ? "finished" : "not finished", a.result.deaths, double(a.result.time),
                a.result.objectivesMet, a.result.objectivesTotal, a.result.error.empty() ? "" : ": ",
                a.result.error.c_str());
    if (std::getenv("PROOFBOT_TRACE"))
      std::printf("  settings: correct %.2f lead %.2f tau %.2f wall %.2f margin %.2f brake above vy %.1f within %.2f s\n",
                  double(s.correct), double(s.lead), double(s.tau), double(s.wallWeight), double(s.margin),
                  double(s.vyLimit), double(s.brakeLook));
    if (std::getenv("PROOFBOT_TRACE") && aids.motion)
      std::printf("  space-time: slack %d steps, margin %.2f, horizon %.1f, replan every %d frames\n",
                  aids.st.slackSteps, double(aids.st.dynMargin), double(aids.st.horizon), aids.st.replanEvery);
    std::fflush(stdout);
    if (!a.result.allMet() || a.result.deaths != 0) continue;
    if (timeLimit > 0 && a.result.time > timeLimit * 0.9f) {
      std::printf("level %s attempt %d: rejected, %.2f s leaves under 10 %% of the %g s limit to spare\n",
                  level.c_str(), k + 1, double(a.result.time), double(timeLimit));
      continue;
    }
    if (human) {
      found = true;
      continue;
    }
    Proof candidate;
    candidate.level = level;
    candidate.levelHash = fileHash(assets / "scenes" / (level + ".json"));
    candidate.prefs = defaultProofPrefs(level);
    candidate.frames = a.result.frames + 30;
    candidate.touches = a.touches;
    candidate.madeBy = "kestrel_proofbot";
    // Keep only a flight with margin: the recording must also finish with the fixed step's phase shifted, and it
    // must replay to the same end (determinism).
    bool robust = true;
    for (int shift : kProofShifts) {
      if (std::getenv("PROOFBOT_TRACE")) traceReplay(assets, candidate, shift);
      RunResult r = replayProof(assets, candidate, false, {}, shift);
      if (!r.allMet() || r.deaths != 0) {
        std::printf("level %s attempt %d: rejected, the replay started %d frame(s) later %s (%d deaths)\n",
                    level.c_str(), k + 1, shift, r.finished ? "misses an objective or dies" : "does not finish",
                    r.deaths);
        robust = false;
        break;
      }
    }
    if (robust) {
      p = std::move(candidate);
      found = true;
    }
  }
  if (human) {
    std::printf("level %s: %s by the slowed pilot\n", level.c_str(), found ? "flown" : "NOT flown");
    return found ? 0 : 1;
  }
  if (!found) {
    std::printf("level %s: no proof found\n", level.c_str());
    return 1;
  }
  RunResult r = replayProof(assets, p);
  if (timeLimit > 0 && r.time < timeLimit * 0.75f)
    std::printf("level %s: the proof keeps more than 25 %% of the %g s limit: the limit asks too little here\n",
                level.c_str(), double(timeLimit));
  saveProof(proofPath(assets, level), p);
  std::printf("level %s: proof written to %s (%.2f s)\n", level.c_str(), proofPath(assets, level).string().c_str(),
              double(r.time));
  return 0;
}

}  // namespace proofbot
