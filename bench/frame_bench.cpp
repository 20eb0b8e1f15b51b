// Frame, physics and start-up costs of the game against raw baselines, measured interleaved in one run.
// `bash scripts/bench.sh` builds Release and runs this. One table per level (its proof replay flown frame by frame)
// and per synthetic scene size; each row runs in a child process of its own, so peak memory is the row's own.
//
//   frame_bench [--frames N] [--rows 1,2,3,0,100,1000,10000,start] [--renderers software,opengl] [--no-raw]
//
// A synthetic row named "1000off" puts all its hazards off screen: against row 0, what an unseen object costs.
// `--rows levels` is every level with a proof (in build order); `--frames 100000` flies whole proofs; `--no-raw`
// skips the raw baselines (a sweep of every level then costs about what the game's own frames cost). A sweep of
// more than one level ends with a table of every level's frame p50 / p99 / max, the slowest first.
//
// Per frame: the game's simulation (rendering off, so the physics step is timed on its own) and then its drawing;
// after each, the raw baseline on the same data: raw Box2D stepping a copy of the game's world (copied every 60
// frames, its pairs found at once) as many steps as the game took, in turns just before and just after the game's
// step, putting the static bodies where the game teleported them first (KESTREL_BENCH_RAW_STILL=1: neither, the
// baseline before), and plain SDL replaying the frame's exact submits on the same renderer.
// KESTREL_BENCH_SHOTS=DIR writes each row's frame 60 there (KESTREL_BENCH_SHOT_FRAMES=60,445,... other frames).
// OpenGL frames end with glFinish, as a window's present waits for its picture (on Mesa's software rasteriser
// the pixels are filled by its own threads after the calls return); KESTREL_BENCH_GL_UNFINISHED=1 times only
// the submission, leaving the filling to pile up behind it.
// KESTREL_BENCH_SUBMITS=F prints frame F's submits (texture, blend, triangles, pixels covered).
// KESTREL_BENCH_PARTS=1 prints where each row's physics step went (sync, overlaps, Box2D, reports...).
// KESTREL_BENCH_TRACE=1 prints each frame's cost, the pictures the caches made in it and the view's size.
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_setup.hpp"
#include "app/level_check.hpp"
#include "build_paths.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "raw/raw_box2d.hpp"
#include "raw/raw_sdl.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void (*gFinish)() = nullptr;  // glFinish on OpenGL rows

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Row {
  std::string name, renderer;
  bool ok = false;
  std::string error;
  int frames = 0;
  double frameP50 = 0, frameP99 = 0, frameMax = 0;  // simulation + drawing, ms
  double drawP50 = 0, rawDrawP50 = 0, drawRatio = 0;
  double physUs = 0, rawPhysUs = 0, box2dUs = 0, physRatio = 0;  // per step
  double loadMs = 0, firstFrameMs = 0, firstFrameRatio = 0;      // first drawn frame after the load vs p50
  double rawStartMs = 0;                                          // start row: raw SDL to its first present
  double rssMb = 0;
  int drawables = 0;
};

double pct(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// A window for the OpenGL renderer with no display: SDL's offscreen video driver (Mesa's llvmpipe).
SDL_Window* glWindow(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
  if (!w) error = SDL_GetError();
  if (w && !std::getenv("KESTREL_BENCH_GL_UNFINISHED"))
    gFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  return w;
}

bool attachGl(ke::Engine& e, SDL_Window* w, std::string& error) {
  ke::Canvas::WindowOptions opts;
  opts.vsync = false;
  if (!e.module<ke::RenderModule>()->attachWindow(w, opts, &error)) return false;
  if (e.module<ke::RenderModule>()->canvas().rendererName() != "opengl") {
    error = "no OpenGL renderer (got " + e.module<ke::RenderModule>()->canvas().rendererName() + ")";
    return false;
  }
  return true;
}

// A scene of n hazards in columns of six: every other one a spinning-saw trigger, the rest mines that fall and
// stack on their column's floor. About a hundred fit the view; the rest lie off screen to the right. `offView`
// (a row named "1000off"): every column starts past the view's right edge, so nothing of them is drawn.
std::string syntheticScene(int n, bool offView = false) {
  std::ostringstream s;
  s << R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":6,"backgroundColor":[0.02,0.02,0.06,1]}],
   "children":[{"template":"background_stars"}]})";
  const int rows = 6, cols = (n + rows - 1) / rows;
  const float x0 = offView ? 14.0f : -10.0f;
  for (int c = 0; c < cols; ++c) {
    const float x = x0 + float(c) * 1.25f;
    s << ",\n  {\"name\":\"floor\",\"position\":[" << x << ",-5.4],\"components\":[{\"type\":\"BoxCollider2D\",\"size\":[1.2,0.4]},"
      << "{\"type\":\"SpriteRenderer\",\"sprite\":\"square\",\"size\":[1.2,0.4],\"color\":[0.1,0.03,0.05,1],\"outline\":[1,0.2,0.3,1]}]}";
  }
  for (int i = 0; i < n; ++i) {
    const int c = i / rows, r = i % rows;
    const float x = x0 + float(c) * 1.25f, y = -4.2f + float(r) * 1.6f;
    if (i % 2 == 0)
      s << ",\n  {\"name\":\"saw\",\"tag\":\"Death\",\"position\":[" << x << "," << y << "],\"components\":["
        << "{\"type\":\"SpriteRenderer\",\"sprite\":\"shape/saw\",\"size\":[0.9,0.9],\"color\":[1,0.15,0.3,1],\"glow\":1.5},"
        << "{\"type\":\"CircleCollider2D\",\"radius\":0.45,\"isTrigger\":true}]}";
    else
      s << ",\n  {\"name\":\"mine\",\"tag\":\"Death\",\"position\":[" << x << "," << y << "],\"components\":["
        << "{\"type\":\"SpriteRenderer\",\"sprite\":\"shape/mine\",\"size\":[0.6,0.6],\"color\":[1,0.3,0.2,1],\"glow\":1.2},"
        << "{\"type\":\"Rigidbody2D\"},{\"type\":\"CircleCollider2D\",\"radius\":0.3}]}";
  }
  s << "]}";
  return s.str();
}

// The measured frame loop, shared by levels and synthetic scenes. `simulate` runs one frame with drawing off and
// returns false when the run is over.
bool gRaw = true;  // --no-raw: no baselines (a quick sweep of the game's own frames)
// Raw Box2D teleports the static bodies the game teleported (scripted hazards), as the game's step does, and finds
// a copy's pairs before timing it; KESTREL_BENCH_RAW_STILL=1 does neither (the baseline as it was before).
const bool gRawFollows = !std::getenv("KESTREL_BENCH_RAW_STILL");

bool shotFrame(int f) {
  if (f + 1 == 60) return true;
  const char* list = std::getenv("KESTREL_BENCH_SHOT_FRAMES");
  return list && ("," + std::string(list) + ",").find("," + std::to_string(f) + ",") != std::string::npos;
}

// Frame F's submits, each with its texture, blend, triangles and the pixels it covers (triangle areas cut to the
// screen): where the fill and the draw calls go.
// On OpenGL each is also drawn again alone and finished, the fastest of three: what it costs with its filling.
// The processor time of the whole process (the rasteriser's threads too), in microseconds.
double cpuUs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Wall and processor time, the fastest of five.
std::pair<double, double> submitUs(SDL_Renderer* r, const ke::Canvas::Submit& s) {
  double wall = 1e30, cpu = 1e30;
  for (int k = 0; k < 5; ++k) {
    SDL_RenderFlush(r);
    gFinish();
    auto t0 = Clock::now();
    const double c0 = cpuUs();
    bench::replayOne(r, s);
    SDL_RenderFlush(r);
    gFinish();
    wall = std::min(wall, msSince(t0) * 1e3);
    cpu = std::min(cpu, cpuUs() - c0);
  }
  return {wall, cpu};
}

void printSubmits(SDL_Renderer* r, const std::vector<ke::Canvas::Submit>& subs) {
  double total = 0;
  size_t k = 0;
  for (const ke::Canvas::Submit& s : subs) {
    int tw = 0, th = 0;
    if (s.texture) SDL_QueryTexture(s.texture, nullptr, nullptr, &tw, &th);
    double area = 0;
    if (s.kind == ke::Canvas::Submit::Kind::Copy) {
      const int x0 = std::max(s.dst.x, 0), y0 = std::max(s.dst.y, 0);
      const int x1 = std::min(s.dst.x + s.dst.w, 1280), y1 = std::min(s.dst.y + s.dst.h, 720);
      area = x1 > x0 && y1 > y0 ? double(x1 - x0) * double(y1 - y0) : 0;
    }
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
      SDL_FPoint p[3];
      for (int j = 0; j < 3; ++j) {
        p[j] = s.verts[size_t(s.indices[t + size_t(j)])].position;
        p[j].x = std::clamp(p[j].x, 0.0f, 1280.0f);
        p[j].y = std::clamp(p[j].y, 0.0f, 720.0f);
      }
      area += 0.5 * std::fabs(double((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)));
    }
    total += area;
    static const char* kinds[] = {"geometry", "clear", "target", "copy"};
    const auto [wall, cpu] = gFinish ? submitUs(r, s) : std::pair<double, double>{0, 0};
    std::fprintf(stderr, "submit %3zu %-8s tex %4dx%-4d blend %2d tris %5zu verts %5zu px %9.0f us %7.1f cpu %7.0f\n", k++,
                 kinds[int(s.kind)], tw, th, int(s.blend), s.indices.size() / 3, s.verts.size(), area, wall, cpu);
  }
  std::fprintf(stderr, "submits %zu, %.2f screens of pixels\n", subs.size(), total / (1280.0 * 720.0));
}

template <class Sim>
void measure(ke::Engine& e, Row& row, int maxFrames, Sim&& simulate) {
  auto* phys = e.module<ke::Physics2D>();
  phys->setStepTiming(true);
  auto* render = e.module<ke::RenderModule>();
  ke::Canvas& canvas = render->canvas();
  std::vector<ke::Canvas::Submit> subs;
  std::vector<double> frame, draw, rawDraw;
  double physNs = 0, rawNs = 0, box2dNs = 0;
  double partNs[ke::Physics2D::StepStats::kParts] = {};
  int64_t steps = 0, rawStepsTaken = 0, heldOver = 0;
  std::optional<bench::RawBox2D> raw;
  const float dt = e.time().fixedDeltaTime();
  uint64_t made = canvas.picturesMade();
  double cpuFrames = 0;  // processor time of the measured frames, every thread (a software GL's rasteriser too)
  double cpuFirst = 0;   // and of the first frame after the load
  std::vector<double> cpuEach;
  // KESTREL_BENCH_PERF=FIFO KESTREL_BENCH_PERF_FRAMES=A-B: perf's control fifo (perf record -D -1
  // --control=fifo:FIFO) is told to sample frames A to B only, so a profile shows what a stretch of frames costs.
  FILE* perfCtl = std::getenv("KESTREL_BENCH_PERF") ? std::fopen(std::getenv("KESTREL_BENCH_PERF"), "w") : nullptr;
  int perfFrom = -1, perfTo = -1;
  if (const char* fr = std::getenv("KESTREL_BENCH_PERF_FRAMES")) std::sscanf(fr, "%d-%d", &perfFrom, &perfTo);
  auto perfSay = [&](const char* what) {
    if (!perfCtl) return;
    std::fputs(what, perfCtl);
    std::fflush(perfCtl);
  };
  for (int f = 0; f < maxFrames; ++f) {
    if (f == perfFrom) perfSay("enable\n");
    if (f == perfTo + 1) perfSay("disable\n");
    const double cpu0 = cpuUs();
    // Raw Box2D takes as many steps as the game: an odd frame's right after the game's, an even frame's held over
    // and taken just before the next even frame's. Whichever goes first meets the caches a draw left, the second
    // finds Box2D's code warm from the first: taking turns gives each the same share of both.
    double frameRawNs = 0;  // raw Box2D's steps taken during this frame (the trace's column)
    const auto rawStep = [&](int64_t n) {
      for (; n > 0 && raw; --n, ++rawStepsTaken) {
        const double ns = double(raw->step(dt));
        rawNs += ns;
        frameRawNs += ns;
      }
    };
    if (f % 2 == 0) rawStep(std::exchange(heldOver, 0));
    phys->resetStepStats();
    auto t0 = Clock::now();
    const bool more = simulate();
    const double simMs = msSince(t0);
    const auto& st = phys->stepStats();
    // The first frame's steps build the level's shapes in Box2D (a load's work, in the first-frame column): the
    // per-step figures start after it.
    if (st.steps > 0 && gRaw && f == 0) raw.emplace(phys->box2d(), gRawFollows);
    if (st.steps > 0 && gRaw && f > 0) {
      if (!raw || f % 60 == 0) raw.emplace(phys->box2d(), gRawFollows);
      if (gRawFollows) raw->follow(phys->box2d());
      if (f % 2 == 1) rawStep(st.steps);
      else heldOver = st.steps;
      physNs += double(st.stepNs);
      box2dNs += double(st.box2dNs);
      for (int i = 0; i < ke::Physics2D::StepStats::kParts; ++i) partNs[i] += double(st.partNs[i]);
      steps += st.steps;
    }
    subs.clear();
    const bool dump = std::getenv("KESTREL_BENCH_SUBMITS") && std::atoi(std::getenv("KESTREL_BENCH_SUBMITS")) == f;
    if (gRaw || dump) canvas.record(&subs);
    t0 = Clock::now();
    render->render();
    if (gFinish) gFinish();
    const double drawMs = msSince(t0);
    canvas.record(nullptr);
    if (dump) printSubmits(canvas.renderer(), subs);
    if (gRaw) rawDraw.push_back(double(bench::replaySubmits(canvas.renderer(), subs, gFinish)) / 1e6);
    // KESTREL_BENCH_SHOTS=DIR: the frame 60 frames in (and those asked for), drawn the way a window draws every
    // frame, to look at.
    if (const char* dir = std::getenv("KESTREL_BENCH_SHOTS"); dir && shotFrame(f)) {
      render->render();
      render->screenshot(std::string(dir) + "/" + row.renderer + "-" + row.name + "_" + std::to_string(f + 1) + ".png");
    }
    if (std::getenv("KESTREL_BENCH_TRACE")) {
      const ke::Camera* cam = render->renderingCamera();
      std::fprintf(stderr, "frame %d sim %.2f draw %.2f pictures %llu size %.3f", f, simMs, drawMs,
                   (unsigned long long)(canvas.picturesMade() - made), cam ? cam->orthographicSize : 0.0f);
      // The physics steps of the frame, Box2D's share, and a raw Box2D copy stepping the same (with baselines).
      std::fprintf(stderr, " phys %.2f b2 %.2f raw %.2f\n", double(st.stepNs) / 1e6, double(st.box2dNs) / 1e6,
                   frameRawNs / 1e6);
    }
    made = canvas.picturesMade();
    if (f > 0) {
      cpuFrames += cpuUs() - cpu0;
      cpuEach.push_back(cpuUs() - cpu0);
    } else {
      cpuFirst = cpuUs() - cpu0;
    }
    if (f == 0) row.firstFrameMs = simMs + drawMs;
    else {
      frame.push_back(simMs + drawMs);
      draw.push_back(drawMs);
    }
    if (!more) break;
  }
  perfSay("disable\n");
  if (perfCtl) std::fclose(perfCtl);
  // KESTREL_BENCH_CPU=1: the processor time a frame took, all threads: steadier than wall time on a busy machine.
  if (std::getenv("KESTREL_BENCH_CPU") && !frame.empty())
    std::fprintf(stderr, "cpu %s %s: %.2f ms a frame (all threads), p50 %.2f, the first %.2f ms\n",
                 row.renderer.c_str(), row.name.c_str(), cpuFrames / 1e3 / double(frame.size()),
                 pct(cpuEach, 0.5) / 1e3, cpuFirst / 1e3);
  // KESTREL_BENCH_PARTS=1: where the physics step's time went, per part.
  if (std::getenv("KESTREL_BENCH_PARTS") && steps > 0) {
    std::fprintf(stderr, "parts %s %s (us a step):", row.renderer.c_str(), row.name.c_str());
    for (int i = 0; i < ke::Physics2D::StepStats::kParts; ++i)
      std::fprintf(stderr, " %s %.1f", ke::Physics2D::StepStats::partName(i), partNs[i] / double(steps) / 1e3);
    std::fprintf(stderr, "\n");
  }
  row.frames = int(frame.size()) + 1;
  row.frameP50 = pct(frame, 0.5);
  row.frameP99 = pct(frame, 0.99);
  row.frameMax = frame.empty() ? 0 : *std::max_element(frame.begin(), frame.end());
  row.drawP50 = pct(draw, 0.5);
  row.rawDrawP50 = pct(rawDraw, 0.5);
  row.drawRatio = row.rawDrawP50 > 0 ? row.drawP50 / row.rawDrawP50 : 0;
  if (steps > 0) {
    row.physUs = physNs / double(steps) / 1e3;
    row.box2dUs = box2dNs / double(steps) / 1e3;
    row.rawPhysUs = rawStepsTaken > 0 ? rawNs / double(rawStepsTaken) / 1e3 : 0;
    row.physRatio = row.rawPhysUs > 0 ? row.physUs / row.rawPhysUs : 0;
  }
  row.firstFrameRatio = row.frameP50 > 0 ? row.firstFrameMs / row.frameP50 : 0;
  row.drawables = render->stats().drawables;
}

// The load's warm-up as a window run gets it (it draws every frame); the measured frames then draw by hand.
void warm(ke::Engine& e) {
  e.setRendering(true);
  e.module<ke::RenderModule>()->sceneStarted();
  e.setRendering(false);
}

void runLevel(const fs::path& assets, Row& row, int maxFrames, SDL_Window* win) {
  kestrel::Proof proof = kestrel::loadProof(kestrel::proofPath(assets, row.name));
  auto t0 = Clock::now();
  kestrel::LevelRun run(assets, proof.level, proof.seed, proof.fps, proof.prefs, false);
  if (!run.ok()) {
    row.error = run.error();
    return;
  }
  if (win && !attachGl(run.engine(), win, row.error)) return;
  // The load's warm-up, as a window (which draws every frame) gets it; the frames below draw by hand.
  warm(run.engine());
  row.loadMs = msSince(t0);
  std::vector<ke::Finger> held;
  size_t next = 0;
  int64_t f = 0;
  measure(run.engine(), row, std::min<int64_t>(maxFrames, proof.frames), [&] {
    while (next < proof.touches.size() && proof.touches[next].frame <= f) held = proof.touches[next++].fingers;
    ++f;
    return run.step(held);
  });
  row.ok = true;
}

ke::EngineConfig benchConfig(const fs::path& assets, const fs::path& data) {
  ke::EngineConfig cfg;
  cfg.assetsDir = assets;
  cfg.dataDir = data;
  cfg.headless = true;
  cfg.echoLog = false;
  return cfg;
}

void runSynthetic(const fs::path& assets, Row& row, int maxFrames, SDL_Window* win) {
  const int n = std::atoi(row.name.c_str());
  const fs::path dir = fs::temp_directory_path() / ("kestrel-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directory_symlink(fs::absolute(assets / "templates"), dir / "templates");
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes":["bench"]})";
  std::ofstream(dir / "scenes" / "bench.json") << syntheticScene(n, row.name.ends_with("off"));
  {
    auto t0 = Clock::now();
    auto e = kestrel::makeEngine(benchConfig(dir, dir / "data"));
    e->setRendering(false);
    if (!e->loadSceneNow("bench")) {
      row.error = "the synthetic scene did not load: " + e->log().all().back();
    } else {
      if (!win || attachGl(*e, win, row.error)) {
        warm(*e);
        row.loadMs = msSince(t0);
        const int64_t ns = ke::Time::kNs;
        int64_t k = 0;
        measure(*e, row, maxFrames, [&] {
          e->frame((k + 1) * ns / 60 - k * ns / 60);
          ++k;
          return true;
        });
        row.ok = true;
      }
    }
  }
  fs::remove_all(dir);
}

// Start-up: the engine made (with its audio device), the first scene loaded and its first frame drawn and
// presented, against a raw SDL program reaching its first present (renderer made, cleared, presented).
void runStart(const fs::path& assets, Row& row, SDL_Window* win, bool gl) {
  const fs::path data = fs::temp_directory_path() / ("kestrel-bench-start-" + std::to_string(::getpid()));
  {
    auto t0 = Clock::now();
    SDL_Renderer* r = nullptr;
    SDL_Surface* surf = nullptr;
    if (gl) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    else r = SDL_CreateSoftwareRenderer(surf = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    row.rawStartMs = msSince(t0);
    SDL_DestroyRenderer(r);
    if (surf) SDL_FreeSurface(surf);
  }
  // As a window starts: not headless, so the audio device opens (the dummy driver) and the sounds are made.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ke::EngineConfig cfg = benchConfig(assets, data);
  cfg.headless = false;
  auto t0 = Clock::now();
  auto e = kestrel::makeEngine(cfg);
  // As a window's start does: the first scene parsed while the renderer is made.
  const std::string first = e->buildScenes().empty() ? "TitleScreen" : e->buildScenes().front();
  e->prefetchScene(first);
  if (gl && !attachGl(*e, win, row.error)) return;
  if (!e->loadSceneNow(first)) {
    row.error = "the first scene did not load";
    return;
  }
  e->frame(ke::Time::kNs / 60);
  row.firstFrameMs = msSince(t0);
  row.firstFrameRatio = row.rawStartMs > 0 ? row.firstFrameMs / row.rawStartMs : 0;
  row.ok = true;
  e.reset();
  fs::remove_all(data);
}

std::string encode(const Row& r) {
  std::ostringstream s;
  s.precision(6);
  s << r.ok << ' ' << r.frames << ' ' << r.frameP50 << ' ' << r.frameP99 << ' ' << r.frameMax << ' ' << r.drawP50 << ' ' << r.rawDrawP50 << ' '
    << r.drawRatio << ' ' << r.physUs << ' ' << r.rawPhysUs << ' ' << r.box2dUs << ' ' << r.physRatio << ' ' << r.loadMs << ' '
    << r.firstFrameMs << ' ' << r.firstFrameRatio << ' ' << r.rawStartMs << ' ' << r.rssMb << ' ' << r.drawables << ' '
    << (r.error.empty() ? "-" : r.error);
  return s.str();
}

void decode(const std::string& line, Row& r) {
  std::istringstream s(line);
  s >> r.ok >> r.frames >> r.frameP50 >> r.frameP99 >> r.frameMax >> r.drawP50 >> r.rawDrawP50 >> r.drawRatio >> r.physUs >> r.rawPhysUs >>
      r.box2dUs >> r.physRatio >> r.loadMs >> r.firstFrameMs >> r.firstFrameRatio >> r.rawStartMs >> r.rssMb >> r.drawables;
  std::getline(s, r.error);
  if (!r.error.empty() && r.error[0] == ' ') r.error.erase(0, 1);
  if (r.error == "-") r.error.clear();
}

// Runs one row in a child process and reads its result back through a pipe.
Row runRow(const fs::path& assets, const std::string& name, const std::string& renderer, int frames) {
  Row row;
  row.name = name;
  row.renderer = renderer;
  std::fflush(stdout);  // or the child would print the parent's buffer again
  int fd[2];
  if (pipe(fd) != 0) {
    row.error = "no pipe";
    return row;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    Row r = row;
    try {
      const bool gl = renderer == "opengl";
      SDL_Window* win = nullptr;
      if (gl) win = glWindow(r.error);
      if (!gl || win) {
        if (name == "start") runStart(assets, r, win, gl);
        else if (fs::exists(kestrel::proofPath(assets, name))) runLevel(assets, r, frames, win);
        else runSynthetic(assets, r, frames / 2, win);
      }
    } catch (const std::exception& e) {
      r.error = e.what();
    }
    r.rssMb = peakRssMb();
    std::string out = encode(r) + "\n";
    ssize_t written = write(fd[1], out.data(), out.size());
    (void)written;
    close(fd[1]);
    _exit(0);
  }
  close(fd[1]);
  std::string got;
  char buf[512];
  for (ssize_t k; (k = read(fd[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(k));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got.empty()) row.error = "the child process failed (status " + std::to_string(status) + ")";
  else decode(got, row);
  return row;
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

void printRows(const std::string& title, const std::vector<Row>& rows) {
  std::printf("\n== %s ==\n", title.c_str());
  if (title == "start") {
    std::printf("%-9s %14s %14s %7s %8s\n", "renderer", "first frame ms", "raw SDL ms", "ratio", "RSS MB");
    for (const Row& r : rows)
      if (r.ok) std::printf("%-9s %14.1f %14.1f %7.2f %8.1f\n", r.renderer.c_str(), r.firstFrameMs, r.rawStartMs, r.firstFrameRatio, r.rssMb);
      else std::printf("%-9s not measured: %s\n", r.renderer.c_str(), r.error.c_str());
    return;
  }
  std::printf("%-9s %6s %8s %8s | %8s %8s %6s | %9s %9s %6s %9s | %8s %9s %6s | %7s\n", "renderer", "frames", "p50 ms",
              "p99 ms", "draw ms", "raw SDL", "ratio", "phys us", "raw b2 us", "ratio", "b2 in us", "load ms", "1st frame",
              "x p50", "RSS MB");
  for (const Row& r : rows) {
    if (!r.ok) {
      std::printf("%-9s not measured: %s\n", r.renderer.c_str(), r.error.c_str());
      continue;
    }
    std::printf("%-9s %6d %8.2f %8.2f | %8.2f %8.2f %6.2f | %9.1f %9.1f %6.2f %9.1f | %8.1f %9.2f %6.2f | %7.1f\n",
                r.renderer.c_str(), r.frames, r.frameP50, r.frameP99, r.drawP50, r.rawDrawP50, r.drawRatio, r.physUs,
                r.rawPhysUs, r.physRatio, r.box2dUs, r.loadMs, r.firstFrameMs, r.firstFrameRatio, r.rssMb);
  }
}

// Every level of the build list that ships a proof, in build order.
std::vector<std::string> levelsWithProofs(const fs::path& assets) {
  std::vector<std::string> out;
  std::ifstream in(assets / "scenes" / "build.json");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // The build list is a flat array of names: take each quoted name and keep those with a proof.
  for (size_t a = text.find('"', text.find('[')); a != std::string::npos; a = text.find('"', a + 1)) {
    const size_t b = text.find('"', a + 1);
    if (b == std::string::npos) break;
    const std::string name = text.substr(a + 1, b - a - 1);
    if (fs::exists(kestrel::proofPath(assets, name))) out.push_back(name);
    a = b;
  }
  return out;
}

// One line per level, the slowest p50 first: where the software frame goes over budget.
void printSweep(const std::vector<Row>& rows, const std::string& renderer) {
  std::vector<Row> sorted;
  for (const Row& r : rows)
    if (r.ok && r.renderer == renderer) sorted.push_back(r);
  if (sorted.size() < 2) return;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.frameP50 > b.frameP50; });
  std::printf("\n== sweep: %s frame per level (slowest p50 first) ==\n", renderer.c_str());
  std::printf("%-8s %7s %8s %8s %8s %8s\n", "level", "frames", "p50 ms", "p99 ms", "max ms", "draw ms");
  for (const Row& r : sorted)
    std::printf("%-8s %7d %8.2f %8.2f %8.2f %8.2f\n", r.name.c_str(), r.frames, r.frameP50, r.frameP99, r.frameMax, r.drawP50);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::vector<std::string> rows = {"start", "1", "2", "3", "0", "100", "1000", "10000"};
  std::vector<std::string> renderers = {"software", "opengl"};
  fs::path assets = KESTREL_ASSETS;
  for (int i = 1; i < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--no-raw") {
      gRaw = false;
      --i;
      continue;
    }
    if (i + 1 >= argc) a = "?";
    std::string v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--frames") frames = std::max(10, std::atoi(v.c_str()));
    else if (a == "--rows") rows = split(v);
    else if (a == "--renderers") renderers = split(v);
    else if (a == "--assets") assets = v;
    else {
      std::fprintf(stderr,
                   "usage: frame_bench [--frames N] [--rows start,1,2,3,0,100,...|levels] [--renderers software,opengl] "
                   "[--no-raw]\n");
      return 2;
    }
  }
  {
    // "levels" in the row list stands for every level that ships a proof.
    std::vector<std::string> expanded;
    for (const std::string& r : rows)
      if (r == "levels")
        for (const std::string& l : levelsWithProofs(assets)) expanded.push_back(l);
      else expanded.push_back(r);
    rows = expanded;
  }
  std::printf("frame_bench: %d frames per level (half per synthetic scene), 1280x720; medians unless marked\n", frames);
  std::printf("draw = the game's drawing of a frame; raw SDL = the same submits replayed with plain SDL calls\n");
  std::printf("phys = the game's physics step; raw b2 = a fresh Box2D world copied from the game's, stepped alone%s;\n",
              gRawFollows ? " (with the game's teleports of static bodies)" : "");
  std::printf("b2 in = Box2D's own step inside the game's; 1st frame = the first frame after the load, x p50 its ratio\n");
  std::vector<Row> levelRows;
  for (const std::string& name : rows) {
    std::vector<Row> out;
    for (const std::string& r : renderers) out.push_back(runRow(assets, name, r, frames));
    bool level = name != "start" && fs::exists(kestrel::proofPath(assets, name));
    printRows(name == "start" ? "start" : level ? "level " + name : name + " hazards", out);
    if (level) levelRows.insert(levelRows.end(), out.begin(), out.end());
    std::fflush(stdout);
  }
  for (const std::string& r : renderers) printSweep(levelRows, r);
  return 0;
}
