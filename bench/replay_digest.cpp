// Replays every shipped proof (or the levels named) and prints one digest per level of everything the run simulates:
// each frame's physics state and every live object's world pose and active flag. Engine speed work must leave these
// digests exactly as they were; compare the output before and after a change.
//   ./build/bench/replay_digest [LEVEL...]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/level_check.hpp"
#include "build_paths.hpp"
#include "core/level_catalogue.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/world.hpp"

namespace {

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void mix(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  void mixf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    mix(u);
  }
};

void mixWorld(Digest& d, ke::Engine& e) {
  if (auto* p = e.module<ke::Physics2D>()) d.mix(p->stateHash());
  for (const auto& o : e.world().objects()) {
    if (o->destroyed()) continue;
    d.mix(o->id());
    d.mix(o->activeInHierarchy() ? 1 : 0);
    ke::Vec3 p = o->position();
    ke::Quat q = o->rotation();
    d.mixf(p.x), d.mixf(p.y), d.mixf(p.z);
    d.mixf(q.z), d.mixf(q.w);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path assets = KESTREL_ASSETS;
  std::vector<std::string> levels(argv + 1, argv + argc);
  if (levels.empty()) {
    for (auto& f : std::filesystem::directory_iterator(assets / "proofs"))
      if (f.path().extension() == ".json") levels.push_back(f.path().stem().string());
    std::sort(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
      return kestrel::levelNumberOf(a) != kestrel::levelNumberOf(b) ? kestrel::levelNumberOf(a) < kestrel::levelNumberOf(b)
                                                                    : a < b;
    });
  }
  for (const std::string& lv : levels) {
    kestrel::Proof p = kestrel::loadProof(kestrel::proofPath(assets, lv));
    kestrel::LevelRun run(assets, p.level, p.seed, p.fps, p.prefs);
    if (!run.ok()) {
      std::printf("%s: %s\n", lv.c_str(), run.error().c_str());
      continue;
    }
    Digest d;
    std::vector<ke::Finger> held;
    size_t next = 0;
    for (int64_t f = 0; f < p.frames; ++f) {
      while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
      bool more = run.step(held);
      mixWorld(d, run.engine());
      if (!more) break;
    }
    std::printf("%s: %lld frames, digest %016llx\n", lv.c_str(), static_cast<long long>(run.frame()),
                static_cast<unsigned long long>(d.h));
    std::fflush(stdout);
  }
  return 0;
}
