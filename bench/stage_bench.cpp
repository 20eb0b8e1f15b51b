// Staging hazards at scale: a level holding an asteroid field of 1,000 rocks (240 x 5 units over the upper half of a
// long lane, about 80 in view at a time) and a generated wall of 500 rectangles (along the floor, about 40 in view),
// the real craft flying through below the rocks, the camera following.
//   BM_StageHeadless: headless play (no drawing); reports x_realtime, the game seconds played per real second.
//   BM_StageFrame:    a software-rendered frame at 1280x720; reports p50_ms, p90_ms, p99_ms, max_ms.
//   BM_StageFrameAllInView: the same with the camera zoomed out until the whole field and wall are in view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_setup.hpp"
#include "build_paths.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "hazards/asteroidField.hpp"
#include "level/lvMaster.hpp"
#include "player/PlayerScript.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int64_t kFrameNs = 16666667;

json benchScene() {
  json objects = json::array();
  objects.push_back({{"name", "master"}, {"components", json::array({
      {{"type", "lvMaster"}, {"playermaxspeed", 7}, {"playeracceleration", 20}, {"playermaxdispspeed", 5},
       {"player", "player"}, {"spawnPos", "SpawnPoint"}}})}});
  objects.push_back({{"template", "camera"}, {"position", {4.5, 0, -10}}});
  objects.push_back({{"name", "SpawnPoint"}, {"position", {0, -1}}});
  const char* fy = std::getenv("STAGE_BENCH_FIELD_Y");
  const char* sp = std::getenv("STAGE_BENCH_SPRITE");
  json sprites = sp ? json::array({sp}) : json::array({"shape/rock1", "shape/rock2", "shape/rock3"});
  objects.push_back({{"name", "Field"}, {"position", {120, fy ? std::atof(fy) : 2.6}}, {"components", json::array({
      {{"type", "asteroidField"}, {"asteroid", "asteroid"}, {"refresh", true}, {"scale", {240, 5}}, {"num", 1000},
       {"sprites", sprites}, {"rdmScale", 0.5}, {"alpha", 0}}})}});
  objects.push_back({{"name", "WallPieces"}, {"position", {120, -5}}});
  objects.push_back({{"name", "Wall"}, {"position", {120, -5}}, {"components", json::array({
      {{"type", "Rectangles"}, {"largeur", 240}, {"number", 500}, {"widthmult", 0.3}, {"heightMultiplier", 3},
       {"square", "wallBlock"}, {"killSquare", "squarekilling"}, {"par", "WallPieces"}, {"refresh", true},
       {"emerge", true}, {"curve", {{0, 0.4}, {0.25, 0.9}, {0.5, 0.5}, {0.75, 1}, {1, 0.4}}},
       {"killing", {{{"start", 40}, {"finish", 80}}, {{"start", 200}, {"finish", 260}}, {{"start", 400}, {"finish", 450}}}}}})}});
  // STAGE_BENCH_ONLY=field|wall leaves the other out, to see where the cost is.
  const char* only = std::getenv("STAGE_BENCH_ONLY");
  json kept = json::array();
  for (auto& o : objects) {
    const std::string n = o.value("name", "");
    if (only && std::string(only) == "field" && (n == "Wall" || n == "WallPieces")) continue;
    if (only && std::string(only) == "wall" && n == "Field") continue;
    if (only && std::string(only) == "none" && (n == "Wall" || n == "WallPieces" || n == "Field")) continue;
    kept.push_back(o);
  }
  return {{"format", 1}, {"settings", {{"gravity", {0, 0}}}}, {"objects", kept}};
}

// A copy of the game's assets with the bench level added, and an engine that has loaded it and started the craft.
struct StageRun {
  fs::path root = fs::temp_directory_path() / ("kestrel-stage-bench-" + std::to_string(::getpid()));
  std::unique_ptr<ke::Engine> e;

  explicit StageRun(bool render) {
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::copy(KESTREL_ASSETS, root / "assets", fs::copy_options::recursive);
    std::ofstream(root / "assets" / "scenes" / "StageBench.json") << benchScene().dump();
    ke::EngineConfig cfg;
    cfg.assetsDir = root / "assets";
    cfg.dataDir = root / "data";
    cfg.echoLog = false;
    e = kestrel::makeEngine(cfg);
    e->store().setInt("skin0", 1);
    e->store().setInt("level1", 1);  // no first-run redirect to level 1
    e->setRendering(render);
    if (!e->loadSceneNow("StageBench")) throw std::runtime_error("the bench level does not load");
    // Into play: the craft is spawned and started 2 s in (there is no dialogue).
    for (int i = 0; i < 150; ++i) e->frame(kFrameNs);
  }
  ~StageRun() {
    e.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  bool craftFlying() {
    auto* m = e->world().find("master")->get<kestrel::lvMaster>();
    ke::GameObject* c = m->currentplayer.get();
    return c && c->activeInHierarchy();
  }
};

void BM_StageHeadless(benchmark::State& state) {
  StageRun run(false);
  double played = 0, spent = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) run.e->frame(kFrameNs);  // one second of play
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    played += 1;
  }
  state.counters["x_realtime"] = played / spent;
  state.counters["objects"] = double(run.e->world().objects().size());
  state.counters["craft_flying"] = run.craftFlying();
}
BENCHMARK(BM_StageHeadless)->Iterations(20)->Unit(benchmark::kMillisecond);

void frames(benchmark::State& state, StageRun& run) {
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    run.e->frame(kFrameNs);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
  state.counters["p50_ms"] = pct(0.5);
  state.counters["p90_ms"] = pct(0.9);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
  if (auto* rm = run.e->module<ke::RenderModule>()) state.counters["drawables"] = rm->stats().drawables;
  state.counters["craft_flying"] = run.craftFlying();
}

void BM_StageFrame(benchmark::State& state) {
  StageRun run(true);
  frames(state, run);
}
BENCHMARK(BM_StageFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_StageFrameAllInView(benchmark::State& state) {
  StageRun run(true);
  ke::GameObject* cam = run.e->world().findWithTag("MainCamera");
  if (auto* c = cam ? cam->get<ke::Camera>() : nullptr) {
    c->orthographicSize = 68;  // 242 x 136 units: every rock and piece on screen
  }
  if (auto* rig = cam ? cam->getComponent(*run.e->registry().find("CameraScript")) : nullptr) rig->setEnabled(false);
  cam->setPosition({120, 0, -10});
  frames(state, run);
}
BENCHMARK(BM_StageFrameAllInView)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
