// Frame time of the software renderer at 1280x720: 2000 sprites plus HUD text, reported as percentiles
// (p50_ms, p90_ms, p99_ms, max_ms). BM_EngineFrame is the game's own path: objects, camera, UI, render module.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/shape_cache.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/sprite_library.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace {

using namespace ke;

constexpr int kW = 1280, kH = 720, kSprites = 2000;

// kind is a raw random integer that each benchmark reduces with its own modulo, to one of 2
// colours, 3 textures or 6 shapes.
struct Sprite {
  Vec2 pos, vel;
  float rot, spin, size;
  int kind;
};

// Member order matters: text and textures take the canvas's renderer in their initialisers and
// text also takes the log, so canvas and log must come first. Destruction runs in reverse, so both
// caches go while the renderer still exists.
struct Scene {
  std::unique_ptr<Canvas> canvas = Canvas::createHeadless(kW, kH, nullptr);
  Log log;
  TextCache text{canvas->renderer(), &log};
  TextureCache textures{canvas->renderer()};
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  std::vector<Sprite> sprites;
  std::vector<const SpriteShape*> shapes;
  std::vector<SDL_Texture*> texs;

  Scene() {
    log.echo = false;
    // A fixed seed gives each benchmark the same starting sprites. The braced initialisers below
    // evaluate left to right, so reordering the draws changes the scene and breaks comparison with
    // earlier results.
    Random rng(7);
    for (int i = 0; i < kSprites; ++i)
      sprites.push_back({{rng.range(0.0f, float(kW)), rng.range(0.0f, float(kH))},
                         {rng.range(-60.0f, 60.0f), rng.range(-60.0f, 60.0f)},
                         rng.range(0.0f, 6.28f), rng.range(-2.0f, 2.0f), rng.range(14.0f, 30.0f), rng.range(0, 1000)});
    for (const char* p : {"shape/bullet", "shape/enemyBullet", "shape/mine", "shape/saw", "shape/item", "skin/skin3"})
      shapes.push_back(lib.find(p));
    // Order and count matter: BM_TexturedSprites indexes this list by kind % 3, and
    // BM_UprightSprites draws with entry 0 alone.
    texs.push_back(textures.get({TextureRecipe::Kind::GlowDisc, 64, 3}));
    texs.push_back(textures.get({TextureRecipe::Kind::Ring, 64, 0.3f}));
    texs.push_back(textures.get({TextureRecipe::Kind::Noise, 64, 4, 1}));
  }

  // Bounces by flipping the velocity once a sprite is outside, without clamping it. At dt 1/60, x
  // = 1279.5 with velocity 60 moves to 1280.5 and flips to -60, and the next call brings it back
  // to 1279.5. This relies on dt staying the same between calls.
  void step(float dt) {
    for (Sprite& s : sprites) {
      s.pos += s.vel * dt;
      s.rot += s.spin * dt;
      if (s.pos.x < 0 || s.pos.x > kW) s.vel.x = -s.vel.x;
      if (s.pos.y < 0 || s.pos.y > kH) s.vel.y = -s.vel.y;
    }
  }

  // Takes the frame number as time at 60 frames a second: frame 3725 gives 3725 / 3600 = 1 minute
  // and 62.08 mod 60 = 2.08 seconds, printed as 01:02.08. The timer string differs from one frame
  // to the next, while the other two labels stay constant.
  void hud(int frame) {
    char timer[32];
    std::snprintf(timer, sizeof timer, "%02d:%05.2f", frame / 3600, std::fmod(float(frame) / 60.0f, 60.0f));
    text.draw(*canvas, "LEVEL 12", {24, 18}, TextStyle{30, true, hexColor(0x00e5ff)});
    text.draw(*canvas, timer, {kW - 24.0f, 18}, TextStyle{30, true, {1, 1, 1, 1}, HAlign::Right});
    text.draw(*canvas, "Collect the item", {kW / 2.0f, kH - 40.0f}, TextStyle{22, false, {1, 1, 1, 0.8f}, HAlign::Centre});
  }
};

// Runs `frame` once per iteration and reports the distribution of frame times.
template <class F>
void runFrames(benchmark::State& state, F&& frame) {
  std::vector<double> ms;
  // Room for more samples than any benchmark here takes (300 at most), so the vector does not
  // reallocate during the run.
  ms.reserve(1024);
  int n = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame(n++);
    auto t1 = std::chrono::steady_clock::now();
    // Stored after t1, so the bookkeeping stays out of the sample.
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  // Picks a real sample rather than interpolating: with 40 samples p90 is index 36, and p99 is
  // size_t(39.6) = 39, the last one. The min keeps the index in range should p reach 1.
  auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p90_ms"] = pct(0.90);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
}

// Textured quads (generated textures), rotated, with blending: the particle and backdrop path.
void BM_TexturedSprites(benchmark::State& state) {
  Scene sc;
  Canvas& c = *sc.canvas;
  runFrames(state, [&](int f) {
    // A fixed step instead of measured time, so the sprites follow the same path however fast the
    // machine is.
    sc.step(1.0f / 60);
    c.clear(hexColor(0x05060f));
    for (const Sprite& s : sc.sprites) {
      SpriteDraw d;
      d.position = s.pos;
      d.rotation = s.rot;
      d.size = {s.size, s.size};
      d.color = hexColor(s.kind % 2 ? 0x00e5ff : 0xff2bd6);
      // Colour and texture both come from kind, which mixes them into six pairings: kind 7 is odd,
      // so it takes the first colour, and 7 % 3 selects texture 1.
      c.drawTexture(sc.texs[size_t(s.kind % 3)], d);
    }
    sc.hud(f);
    c.present();
  });
}
// The fixed iteration count keeps the percentiles on the same sample indices from run to run.
BENCHMARK(BM_TexturedSprites)->Iterations(300)->Unit(benchmark::kMillisecond);

// Axis-aligned textured quads: what unrotated sprites cost (the software renderer blits these).
void BM_UprightSprites(benchmark::State& state) {
  Scene sc;
  Canvas& c = *sc.canvas;
  runFrames(state, [&](int f) {
    sc.step(1.0f / 60);
    c.clear(hexColor(0x05060f));
    // One texture and one tint for all sprites. step still advances rot, but nothing here reads
    // it.
    for (const Sprite& s : sc.sprites) c.drawTextureRect(sc.texs[0], {s.pos.x, s.pos.y, s.size, s.size}, hexColor(0x00e5ff));
    sc.hud(f);
    c.present();
  });
}
BENCHMARK(BM_UprightSprites)->Iterations(300)->Unit(benchmark::kMillisecond);

// Vector shapes (hazards, bullets, skins) with outlines and glows: the game's own look.
void BM_ShapeSprites(benchmark::State& state) {
  Scene sc;
  Canvas& c = *sc.canvas;
  runFrames(state, [&](int f) {
    sc.step(1.0f / 60);
    c.clear(hexColor(0x05060f));
    for (const Sprite& s : sc.sprites)
      drawShape(c, *sc.shapes[size_t(s.kind % int(sc.shapes.size()))], Affine2::trs(s.pos, s.rot, {s.size, s.size}));
    sc.hud(f);
    c.present();
  });
}
// With only 40 samples, p99_ms and max_ms are the same frame.
BENCHMARK(BM_ShapeSprites)->Iterations(40)->Unit(benchmark::kMillisecond);

// The same shapes through the shape cache: one textured quad each, plus their glows.
void BM_CachedShapeSprites(benchmark::State& state) {
  Scene sc;
  Canvas& c = *sc.canvas;
  // Created once, outside the timed frames, so it persists from frame to frame. Being declared
  // after sc, it is destroyed before the canvas it draws on.
  ShapeCache cache(c);
  runFrames(state, [&](int f) {
    sc.step(1.0f / 60);
    c.clear(hexColor(0x05060f));
    for (const Sprite& s : sc.sprites)
      cache.draw(*sc.shapes[size_t(s.kind % int(sc.shapes.size()))], Affine2::trs(s.pos, s.rot, {s.size, s.size}));
    sc.hud(f);
    c.present();
  });
}
BENCHMARK(BM_CachedShapeSprites)->Iterations(300)->Unit(benchmark::kMillisecond);

// A whole engine frame: 2000 SpriteRenderer objects seen by a camera, and a UI with text, through the render module.
void BM_EngineFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kestrel-render-bench";
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "data");
  // The scene list is empty because the objects are built by hand below.
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes":[]})";
  EngineConfig cfg;
  cfg.assetsDir = dir;
  cfg.dataDir = dir / "data";
  cfg.echoLog = false;
  Engine e(cfg);
  RenderModule& rm = e.addModule(std::make_unique<RenderModule>(e));
  World& w = e.world();
  GameObject* cam = w.createObject("cam");
  cam->tag = "MainCamera";
  cam->setPosition({0, 0, -10});
  cam->addComponent<Camera>()->orthographicSize = 5;
  const char* sprites[] = {"shape/bullet", "shape/enemyBullet", "shape/mine", "shape/saw", "circle", "skin/skin3"};
  Random rng(3);
  std::vector<GameObject*> objs;
  for (int i = 0; i < kSprites; ++i) {
    GameObject* o = w.createObject("s" + std::to_string(i));
    // The ranges fit a 16:9 view of half height 5, whose half width is 5 * 16 / 9 = 8.89.
    o->setPosition({rng.range(-8.8f, 8.8f), rng.range(-5.0f, 5.0f), 0});
    o->setRotation(Quat::fromZ(rng.range(0.0f, 360.0f)));
    auto* r = o->addComponent<SpriteRenderer>();
    r->sprite = sprites[i % 6];
    float sz = rng.range(0.2f, 0.45f);
    r->size = {sz, sz};
    // Index 4 is the circle, the only sprite given a colour here; keep this test in step with the
    // order of the sprites array.
    if (i % 6 == 4) r->color = hexColor(0xffe53b);
    objs.push_back(o);
  }
  GameObject* ui = w.createObject("ui");
  ui->addComponent<UICanvas>();
  const char* labels[] = {"LEVEL 12", "00:00.00", "Collect the item", "x 3"};
  std::vector<UIText*> texts;
  for (int i = 0; i < 4; ++i) {
    GameObject* t = w.createObject("t" + std::to_string(i), ui);
    auto* rect = t->addComponent<UIRect>();
    // The x positions are -400, -140, 120 and 380; at 250 wide, neighbours sit 10 apart.
    rect->anchoredPosition = {-400.0f + 260.0f * float(i), 300};
    rect->sizeDelta = {250, 50};
    auto* tx = t->addComponent<UIText>();
    tx->text = labels[i];
    tx->fontSize = 28;
    tx->bold = true;
    texts.push_back(tx);
  }
  // One untimed frame first, so that work done only on the first frame stays out of the
  // percentiles.
  e.frame(16666667);
  runFrames(state, [&](int f) {
    // Moves every third object, 667 of the 2000, so a frame has both changed and unchanged
    // transforms. Each drifts 0.01 a frame, 2 units over the 200 iterations.
    for (size_t i = 0; i < objs.size(); i += 3) {
      Vec3 p = objs[i]->position();
      objs[i]->setPosition({p.x + 0.01f, p.y, 0});
    }
    char timer[32];
    // The minutes can stay a literal 00, as the last frame, 199, is only at 3.32 seconds.
    std::snprintf(timer, sizeof timer, "00:%05.2f", std::fmod(float(f) / 60.0f, 60.0f));
    // Index 1 is the timer's place in labels, so the two must change together.
    texts[1]->text = timer;
    e.frame(16666667);
  });
  // Read after the loop, so it describes the last frame rather than an average.
  state.counters["drawables"] = rm.stats().drawables;
  fs::remove_all(dir);
}
BENCHMARK(BM_EngineFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
