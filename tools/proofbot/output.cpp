// Recorded proofs replayed: traces of a shifted replay, pictures along the flight, drawn frame times.
#include "bot.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/game_setup.hpp"
#include "engine/anim/animator.hpp"
#include "hazards/BossScript.hpp"

namespace proofbot {

// A recorded flight replayed with the level started `shift` frames late, printing where the craft dies and what the
// boss was doing then.
void traceReplay(const std::filesystem::path& assets, const Proof& p, int shift) {
  LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, false, shift);
  if (!run.ok()) return;
  std::vector<ke::Finger> held;
  size_t next = 0;
  bool was = false;
  ke::Vec3 last;
  std::string doing;
  for (int64_t f = 0; f < p.frames; ++f) {
    while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
    if (!run.step(held)) break;
    ke::GameObject* c = run.craft();
    bool alive = c && c->activeInHierarchy();
    if (alive) last = c->position();
    if (ke::GameObject* b = findBoss(run.engine())) {
      doing = "health " + std::to_string(b->get<BossScript>()->health);
      if (const ke::GameObject* at = b->findChild("Attacks"))
        for (const ke::GameObject* a : at->children())
          if (const auto* an = a->get<ke::Animator>(); an && an->isInState("run")) doing += " " + a->name;
    }
    if (alive && f % 60 == 0 && std::getenv("PROOFBOT_TRACE")[0] == '2')
      std::printf("  shifted %d: frame %lld y %.3f touch %.1f %s\n", shift, static_cast<long long>(f), last.y,
                  held.empty() ? -1.0f : held[0].position.y, doing.c_str());
    if (was && !alive)
      std::printf("  shifted %d: died at frame %lld near (%.2f, %.2f), boss %s\n", shift, static_cast<long long>(f),
                  last.x, last.y, doing.c_str());
    was = alive;
  }
}

bool readProof(const std::filesystem::path& assets, const std::string& level, Proof& p) {
  try {
    p = loadProof(proofPath(assets, level));
    return true;
  } catch (const ke::LoadError& e) {
    std::printf("level %s: %s\n", level.c_str(), e.what());
    return false;
  }
}

// Replays a level's recorded proof with drawing on and writes a picture every `every` frames, then a few of the end
// screen: a way to look at a level in play along the exact recorded flight.
int shoot(const std::filesystem::path& assets, const std::string& level, const std::filesystem::path& dir, int every) {
  Proof p;
  if (!readProof(assets, level, p)) return 1;
  LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, true);
  if (!run.ok()) {
    std::printf("level %s: %s\n", level.c_str(), run.error().c_str());
    return 1;
  }
  std::filesystem::create_directories(dir);
  auto picture = [&](const std::string& tag) {
    std::string why;
    std::filesystem::path file = dir / (level + "_" + tag + ".png");
    if (!writeScreenshot(run.engine(), file, why)) std::printf("no picture: %s\n", why.c_str());
    else std::printf("%s\n", file.string().c_str());
  };
  std::vector<ke::Finger> held;
  size_t next = 0;
  for (int64_t f = 0; f < p.frames; ++f) {
    while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
    if (!run.step(held)) break;
    if (f > 0 && f % every == 0) {
      char tag[24];
      std::snprintf(tag, sizeof tag, "%05lld", static_cast<long long>(f));
      picture(tag);
    }
  }
  for (int k = 1; k <= 4; ++k) {
    run.idle(45);
    picture("end" + std::to_string(k));
  }
  return run.finished() ? 0 : 1;
}

// Replays a level's proof drawing every frame (the software renderer at the headless screen's 1280x720) and prints
// the frame times' percentiles, and the speed of the same replay without drawing against real time.
int frameTimes(const std::filesystem::path& assets, const std::string& level) {
  Proof p;
  if (!readProof(assets, level, p)) return 1;
  using clock = std::chrono::steady_clock;
  auto flight = [&](bool render, std::vector<double>* times) {
    LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, render);
    std::vector<ke::Finger> held;
    size_t next = 0;
    auto t0 = clock::now();
    for (int64_t f = 0; f < p.frames && run.ok(); ++f) {
      while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
      auto a = clock::now();
      if (!run.step(held)) break;
      if (times) times->push_back(std::chrono::duration<double, std::milli>(clock::now() - a).count());
    }
    return std::chrono::duration<double>(clock::now() - t0).count();
  };
  std::vector<double> times;
  flight(true, &times);
  double headless = flight(false, nullptr);
  if (times.empty()) return 1;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]; };
  std::printf("level %s: %zu frames drawn at %dx%d: p50 %.2f ms, p99 %.2f ms, max %.2f ms; headless %.0fx real time\n",
              level.c_str(), sorted.size(), 1280, 720, pct(0.5), pct(0.99), sorted.back(),
              double(p.frames) / double(p.fps) / std::max(headless, 1e-6));
  return 0;
}

}  // namespace proofbot
