// The physics step alone, per level: each level's proof flown headless (no drawing) `--repeat` times, the game's
// step against raw Box2D stepping a copy of the game's world (copied every 60 frames, as frame_bench does) the same
// number of steps right after each frame. Prints medians over the repeats. Quick to run under `perf`:
//   physics_bench [--repeat N] [--frames N] [--cold MB] [LEVEL...]        (default: levels 1, 2, 3)
// `--cold MB` writes a buffer of that size before each frame and before raw Box2D's steps, so both start from
// caches a frame's drawing has filled with other things, as in a game (frame_bench's case, without the drawing).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KESTREL_ZERO_CALLGRIND() CALLGRIND_ZERO_STATS
#else
#define KESTREL_ZERO_CALLGRIND() ((void)0)
#endif

#include "app/level_check.hpp"
#include "build_paths.hpp"
#include "engine/physics/physics2d.hpp"
#include "raw/raw_box2d.hpp"

namespace {

size_t gColdBytes = 0;

// Fills the caches with something else, as a frame's drawing does.
void evictCaches() {
  static std::vector<unsigned char> junk;
  if (gColdBytes == 0) return;
  if (junk.size() != gColdBytes) junk.assign(gColdBytes, 0);
  for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<unsigned char>(junk[i] + 1);
}

struct Flight {
  double physUs = 0, rawUs = 0, box2dUs = 0;
  double partUs[ke::Physics2D::StepStats::kParts] = {};
  size_t bodies = 0;
};

Flight fly(const kestrel::Proof& proof, int64_t maxFrames) {
  Flight out;
  kestrel::LevelRun run(KESTREL_ASSETS, proof.level, proof.seed, proof.fps, proof.prefs, false);
  if (!run.ok()) {
    std::fprintf(stderr, "%s: %s\n", proof.level.c_str(), run.error().c_str());
    return out;
  }
  auto* phys = run.engine().module<ke::Physics2D>();
  phys->setStepTiming(true);
  const float dt = run.engine().time().fixedDeltaTime();
  std::optional<bench::RawBox2D> raw;
  std::vector<ke::Finger> held;
  size_t next = 0;
  double physNs = 0, rawNs = 0, box2dNs = 0;
  double partNs[ke::Physics2D::StepStats::kParts] = {};
  int64_t steps = 0;
  bool built = false;
  const bool follows = !std::getenv("KESTREL_BENCH_RAW_STILL");  // as frame_bench
  for (int64_t f = 0; f < std::min(maxFrames, proof.frames); ++f) {
    while (next < proof.touches.size() && proof.touches[next].frame <= f) held = proof.touches[next++].fingers;
    evictCaches();
    phys->resetStepStats();
    const bool more = run.step(held);
    const auto& st = phys->stepStats();
    // The first frame's steps build the level's shapes unless the load did (a load's work): the figures, and under
    // callgrind the counts, start after it, as frame_bench's do.
    if (st.steps > 0 && !built) {
      built = true;
      KESTREL_ZERO_CALLGRIND();
    } else if (st.steps > 0) {
      if (!raw || f % 60 == 0) raw.emplace(phys->box2d(), follows);
      if (follows) raw->follow(phys->box2d());
      evictCaches();
      for (int64_t i = 0; i < st.steps; ++i) rawNs += double(raw->step(dt));
      physNs += double(st.stepNs);
      box2dNs += double(st.box2dNs);
      for (int i = 0; i < ke::Physics2D::StepStats::kParts; ++i) partNs[i] += double(st.partNs[i]);
      steps += st.steps;
    }
    if (!more) break;
  }
  out.bodies = phys->bodyCount();
  if (steps > 0) {
    out.physUs = physNs / double(steps) / 1e3;
    out.rawUs = rawNs / double(steps) / 1e3;
    out.box2dUs = box2dNs / double(steps) / 1e3;
    for (int i = 0; i < ke::Physics2D::StepStats::kParts; ++i) out.partUs[i] = partNs[i] / double(steps) / 1e3;
  }
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  int64_t frames = 1 << 30;
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    else if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--cold" && i + 1 < argc) gColdBytes = size_t(std::max(0, std::atoi(argv[++i]))) << 20;
    else levels.push_back(a);
  }
  if (levels.empty()) levels = {"1", "2", "3"};
  using Stats = ke::Physics2D::StepStats;
  std::printf("%-8s %9s %9s %6s %9s |", "level", "phys us", "raw b2 us", "ratio", "b2 in us");
  for (int i = 0; i < Stats::kParts; ++i) std::printf(" %9s", Stats::partName(i));
  std::printf("  (parts: us per step)\n");
  for (const std::string& lv : levels) {
    const kestrel::Proof proof = kestrel::loadProof(kestrel::proofPath(KESTREL_ASSETS, lv));
    std::vector<double> phys, raw, b2in, ratio, parts[Stats::kParts];
    for (int r = 0; r < repeat; ++r) {
      Flight fl = fly(proof, frames);
      phys.push_back(fl.physUs);
      raw.push_back(fl.rawUs);
      b2in.push_back(fl.box2dUs);
      ratio.push_back(fl.rawUs > 0 ? fl.physUs / fl.rawUs : 0);
      for (int i = 0; i < Stats::kParts; ++i) parts[i].push_back(fl.partUs[i]);
    }
    std::printf("%-8s %9.1f %9.1f %6.2f %9.1f |", lv.c_str(), median(phys), median(raw), median(ratio), median(b2in));
    for (int i = 0; i < Stats::kParts; ++i) std::printf(" %9.1f", median(parts[i]));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
