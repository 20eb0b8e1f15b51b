// Makes a proof replay for a level: plans a route through the level's free space (from its "Death" colliders), flies
// it with a steering controller over the headless game, searches controller settings until a run finishes with every
// objective met and no death, and records that run's touches. In a boss fight it flies to the gap each attack marks
// (the attack's child "Gap") and fires at the boss by taps with a second finger.
//   kestrel_proofbot [--assets DIR] [--attempts N] LEVEL...           make and record proofs
//   kestrel_proofbot --shots DIR [--every FRAMES] LEVEL...            pictures along the recorded proofs
//   kestrel_proofbot --human LATE_FRAMES MAX_DRAG_PX LEVEL...         fairness probe: a slowed pilot, records nothing
//   kestrel_proofbot --frame-times LEVEL...   drawn frame times (1280x720) and headless speed of the recorded proofs
//   kestrel_proofbot --dynamic LEVEL...   plans again as it flies, around moving hazards, mines and blobs, through items
//   kestrel_proofbot --respawns [--dynamic] LEVEL...   adds flights from each checkpoint's respawn to the proofs
// Environment: PROOFBOT_TRACE=1 prints the flight (positions, deaths, settings), PROOFBOT_MAP=1 the planning grid,
// PROOFBOT_FROM=N starts the search at attempt N.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bot.hpp"
#include "build_paths.hpp"

using namespace proofbot;

int main(int argc, char** argv) {
  std::filesystem::path assets = KESTREL_ASSETS;
  int attempts = 60;
  std::filesystem::path shotsDir;
  bool human = false;  // fairness probe: fly with a late view and a slow finger, record nothing
  int lateFrames = 0;
  float maxDrag = 60;
  int every = 300;
  int replan = 0;  // --dynamic: plan again every this many frames
  bool timing = false;  // --frame-times: measure the drawn frames of the recorded proofs
  bool respawns = false;  // --respawns: add flights from each checkpoint's respawn to the recorded proofs
  uint64_t searchSeed = 0;  // --search-seed: another sequence of controller settings (searches run side by side)
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) assets = argv[++i];
    else if (a == "--attempts" && i + 1 < argc) attempts = std::max(1, std::atoi(argv[++i]));
    else if (a == "--shots" && i + 1 < argc) shotsDir = argv[++i];
    else if (a == "--every" && i + 1 < argc) every = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dynamic") replan = 6;
    else if (a == "--replan" && i + 1 < argc) replan = std::max(1, std::atoi(argv[++i]));  // --dynamic, planning every N frames
    else if (a == "--frame-times") timing = true;
    else if (a == "--respawns") respawns = true;
    else if (a == "--search-seed" && i + 1 < argc) searchSeed = uint64_t(std::atoll(argv[++i]));
    else if (a == "--human" && i + 2 < argc) {
      human = true;
      lateFrames = std::max(0, std::atoi(argv[++i]));
      maxDrag = std::max(1.0f, float(std::atof(argv[++i])));
    }
    else if (a == "--help") {
      std::puts("usage: kestrel_proofbot [--assets DIR] [--attempts N] [--dynamic] LEVEL...\n"
                "       kestrel_proofbot [--assets DIR] [--attempts N] [--dynamic] --respawns LEVEL...   (flights from each\n"
                "         checkpoint's respawn, added to the recorded proofs; their main flights stay)\n"
                "       kestrel_proofbot [--assets DIR] --shots DIR [--every FRAMES] LEVEL...   (pictures of the proofs)\n"
                "       kestrel_proofbot [--assets DIR] [--attempts N] --human LATE_FRAMES MAX_DRAG_PX LEVEL...\n"
                "         (fairness probe: sees the craft LATE_FRAMES late, drags at most MAX_DRAG_PX a frame; writes nothing)");
      return 0;
    } else levels.push_back(a);
  }
  if (levels.empty()) {
    std::fputs("kestrel_proofbot: name at least one level\n", stderr);
    return 2;
  }
  if (respawns) {
    int bad = 0;
    for (const std::string& level : levels) bad += makeRespawns(assets, level, attempts, replan, searchSeed);
    return bad ? 1 : 0;
  }
  if (timing) {
    int bad = 0;
    for (const std::string& level : levels) bad += frameTimes(assets, level);
    return bad ? 1 : 0;
  }
  if (!shotsDir.empty()) {
    int bad = 0;
    for (const std::string& level : levels) bad += shoot(assets, level, shotsDir, every);
    return bad ? 1 : 0;
  }
  int failed = 0;
  for (const std::string& level : levels)
    failed += makeProof(assets, level, attempts, replan, searchSeed, human, lateFrames, maxDrag);
  return failed ? 1 : 0;
}
