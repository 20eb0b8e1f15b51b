// A busy shooting level, headless: 20 turrets and 10 lasers around the craft with 200 enemy bullets kept in flight.
// Reports how many times faster than real time the game runs ("x_realtime"): BM_ShootingLevel without drawing (as the
// level checker and the tests run), BM_ShootingLevelDrawn with the software renderer drawing every frame.
// The craft cannot die here and circles the middle, so the turrets keep turning and firing at it, the lasers keep
// sweeping after it and bullets die on it (with their hit effect) as in play; "turret_shots" counts what they fired.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "build_paths.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kTurrets = 20, kLasers = 10, kBullets = 200;

std::string sceneText() {
  std::string o = R"({"format":1,"settings":{"gravity":[0,0]},"objects":[
    {"name":"master","components":[{"type":"lvMaster","enabled":false,"currentplayer":"craft"}]},
    {"template":"camera","position":[0,0,-10]},
    {"template":"player","name":"craft","position":[0,0],"overrides":{".":{"PlayerScript":{"cantbedead":true}}}},
    {"name":"Ceiling","tag":"Death","position":[0,9],"components":[{"type":"BoxCollider2D","size":[60,1],"isTrigger":true}]})";
  for (int i = 0; i < kTurrets; ++i) {
    const float a = 6.2831853f * float(i) / kTurrets, r = 8 + float(i % 3);
    o += R"(,{"template":"turret","name":"turret)" + std::to_string(i) + R"(","position":[)" +
         std::to_string(std::cos(a) * r) + "," + std::to_string(std::sin(a) * r) + "]}";
  }
  for (int i = 0; i < kLasers; ++i)
    o += R"(,{"template":"laser","name":"laser)" + std::to_string(i) + R"(","position":[)" +
         std::to_string(-13.5f + 3.0f * float(i)) + R"(,-7],"overrides":{"laser":{"laserScript":{"zoneAttack":30}}}})";
  return o + "]}";
}

struct Level {
  fs::path dir = fs::temp_directory_path() / "kestrel-hazards-bench";
  std::unique_ptr<ke::Engine> e;
  std::vector<ke::ObjRef> bullets;
  ke::Prefab bullet;
  ke::Random rng{5};
  ke::FrameClock clock;  // real game frames: 1/60 s in whole nanoseconds
  ke::GameObject* craft = nullptr;
  long spawned = 0, seen = 0;
  uint64_t newestSeen = 0;

  explicit Level(bool draw) {
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "data");
    fs::copy(fs::path(KESTREL_ASSETS) / "templates", dir / "templates", fs::copy_options::recursive);
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes":["ShootingBench"]})";
    std::ofstream(dir / "scenes" / "ShootingBench.json") << sceneText();
    ke::EngineConfig cfg;
    cfg.assetsDir = dir;
    cfg.dataDir = dir / "data";
    cfg.echoLog = false;
    e = kestrel::makeEngine(cfg);
    e->setRendering(draw);
    e->store().setInt("skin0", 1);
    if (!e->loadSceneNow("ShootingBench")) throw std::runtime_error("bench scene did not load");
    bullet = e->templateNamed("bulletEnemy");
    craft = e->world().find("craft");
    if (!craft) throw std::runtime_error("bench scene has no craft");
  }
  ~Level() {
    e.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Keeps kBullets in flight: the turrets' own, topped up with shots across the field.
  void topUp() {
    std::erase_if(bullets, [](const ke::ObjRef& r) { return !r; });
    int live = 0;
    for (const auto& o : e->world().objects())
      if (!o->pendingDestroy() && o->name == "bulletEnemy") ++live;
    for (; live < kBullets; ++live) {
      ke::GameObject* b = e->instantiate(bullet, {rng.range(-14.0f, 14.0f), rng.range(-8.0f, 8.0f), 0}, ke::Quat::identity());
      if (!b) break;
      const float a = rng.range(0.0f, 6.2831853f);
      b->get<ke::Rigidbody2D>()->addForce({std::cos(a) * 20, std::sin(a) * 20});
      bullets.push_back(b);
      ++spawned;
    }
  }
  // The craft circles the middle, well inside every turret's range and below the ceiling.
  void steer() {
    const float t = float(clock.frames()) / 60.0f;
    craft->setPosition({3.0f * std::cos(0.8f * t), 2.0f * std::sin(0.8f * t), 0});
    if (auto* rb = craft->get<ke::Rigidbody2D>()) rb->setVelocity({0, 0});
  }
  // Counts bullets not seen before (objects get rising ids), so the turrets' shots are the rest after the top-ups.
  void countNew() {
    uint64_t newest = newestSeen;
    for (const auto& o : e->world().objects())
      if (o->id() > newestSeen && o->name == "bulletEnemy") ++seen, newest = std::max(newest, o->id());
    newestSeen = newest;
  }
  void frame() { e->frame(clock.next()); }
  int liveBullets() const {
    int n = 0;
    for (const auto& o : e->world().objects())
      if (!o->pendingDestroy() && o->name == "bulletEnemy") ++n;
    return n;
  }
};

void run(benchmark::State& state, bool draw) {
  Level L(draw);
  for (int i = 0; i < 120; ++i) {  // turrets armed, bullets up
    L.steer();
    L.topUp();
    L.frame();
  }
  L.countNew();
  const long seenBefore = L.seen, spawnedBefore = L.spawned;
  const int frames = draw ? 120 : 1200;
  double wall = 0, game = 0;
  int bulletSum = 0, samples = 0;
  for (auto _ : state) {
    // The top-up is the bench's own work: it stays out of the measured time.
    for (int i = 0; i < frames; ++i) {
      L.steer();
      L.topUp();
      L.countNew();
      if (i % 60 == 0) bulletSum += L.liveBullets(), ++samples;
      const int64_t dt = L.clock.next();
      auto t0 = std::chrono::steady_clock::now();
      L.e->frame(dt);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      game += double(dt) / 1e9;
    }
  }
  state.counters["x_realtime"] = wall > 0 ? game / wall : 0;
  state.counters["ms_per_frame"] = wall * 1000 / (game * 60);
  L.countNew();
  if (!L.craft->activeInHierarchy()) state.SkipWithError("the craft died: the bench no longer measures a level in play");
  state.counters["topups"] = double(L.spawned - spawnedBefore);
  state.counters["turret_shots"] = double((L.seen - seenBefore) - (L.spawned - spawnedBefore));
  state.counters["bullets"] = samples ? double(bulletSum) / samples : 0;
}

void BM_ShootingLevel(benchmark::State& state) { run(state, false); }
void BM_ShootingLevelDrawn(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_ShootingLevel)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShootingLevelDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
