// Headless play with 100 moving platforms (stepping, spinning and sliding bars, shuttles, floating blocks) and 50
// saws (on tracks and circles) in one scene, from the game's own templates. Reports how many times faster than real
// time the game runs (x_realtime), with drawing off (the simulation, as the level checker runs) and on (the headless
// driver's software rendering at 1280x720). The goal is 40x or more without drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/game_setup.hpp"
#include "build_paths.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json sceneJson() {
  json objs = json::array();
  objs.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {40, 0, -10}},
                  {"components", json::array({{{"type", "Camera"}, {"orthographicSize", 12}}})}});
  auto place = [&](const char* tpl, std::string name, float x, float y, json ov = nullptr) {
    json o = {{"template", tpl}, {"name", name}, {"position", {x, y}}};
    if (!ov.is_null()) o["overrides"] = {{".", ov}};
    objs.push_back(o);
  };
  for (int i = 0; i < 20; ++i) {
    float x = float(i) * 8;
    place("rotatingBar", "Step" + std::to_string(i), x, 0);
    place("rotatingBar", "Spin" + std::to_string(i), x, 8, {{"RotatingPlat", {{"continuous", true}, {"speed", 1}}}});
    place("rotatingBar", "Slide" + std::to_string(i), x, -8,
          {{"RotatingPlat", {{"translate", true}, {"hight", {0, 2, 0}}, {"speed", 0.1}}}});
    place("shuttleBlock", "Shuttle" + std::to_string(i), x, 16);
    place("floatingBlock", "Float" + std::to_string(i), x, -16);
  }
  for (int i = 0; i < 25; ++i) {
    float x = float(i) * 6;
    place("sawTrack", "Saw" + std::to_string(i), x, 24);
    place("sawCircle", "Ring" + std::to_string(i), x, -24);
  }
  // A few loose bodies among them, so contacts are reported.
  for (int i = 0; i < 10; ++i) place("looseRock", "Rock" + std::to_string(i), float(i) * 16 + 4, 4);
  return {{"format", 1}, {"settings", {{"gravity", {0, 0}}}}, {"objects", objs}};
}

struct Setup {
  fs::path dir;
  Setup() {
    dir = fs::temp_directory_path() / ("kestrel-bench-moving-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::copy(fs::path(KESTREL_ASSETS) / "templates", dir / "templates", fs::copy_options::recursive);
    std::ofstream(dir / "scenes" / "Moving.json") << sceneJson().dump();
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes":["Moving"]})";
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void run(benchmark::State& state, bool draw) {
  Setup s;
  ke::EngineConfig cfg;
  cfg.assetsDir = s.dir;
  cfg.dataDir = s.dir / "data";
  cfg.headless = true;
  cfg.echoLog = false;
  auto e = kestrel::makeEngine(cfg);
  e->setRendering(draw);
  if (!e->loadSceneNow("Moving")) {
    state.SkipWithError("the bench scene did not load");
    return;
  }
  const int64_t frameNs = 16666667;
  const int framesPerIter = 600;  // ten seconds of play at 60 frames a second
  double wall = 0, played = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < framesPerIter; ++i) e->frame(frameNs);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    played += framesPerIter * double(frameNs) / 1e9;
  }
  state.counters["x_realtime"] = played / wall;
  state.counters["ms_per_frame"] = 1000.0 * wall / (played * 60.0);
}

void BM_MovingHazards(benchmark::State& state) { run(state, false); }
void BM_MovingHazardsDrawn(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_MovingHazards)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MovingHazardsDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
