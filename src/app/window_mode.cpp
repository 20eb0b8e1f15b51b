// Window mode: an SDL window, the frame loop at real time, touches and the mouse as fingers, Escape as back.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.hpp"
#include "app/driver.hpp"
#include "app/level_check.hpp"
#include "app/game_setup.hpp"
#include "app/no_display_run.hpp"
#include "app/window_icon.hpp"
#include "app/window_input.hpp"
#include "engine/kv_store.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/render_module.hpp"

namespace kestrel {

namespace {

constexpr int64_t kMaxFrameNs = 100'000'000;  // after a stall (a dragged window), step at most 0.1 s
constexpr int64_t kFrameBudgetNs = 16'666'667;
// Store keys of the window's own (the game's saved progress never uses these names).
constexpr const char* kWindowWidth = "windowWidth";
constexpr const char* kWindowHeight = "windowHeight";
constexpr const char* kWindowFullscreen = "windowFullscreen";

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

std::string startSceneOf(const AppOptions& o, const ke::Engine& e) {
  if (!o.scene.empty()) return o.scene;
  return e.buildScenes().empty() ? "TitleScreen" : e.buildScenes().front();
}

int runWithoutDisplay(const AppOptions& o, const std::string& why) {
  std::printf("kestrel: no display (%s); running headless for a few seconds instead\n", why.c_str());
  std::fflush(stdout);
  std::filesystem::path shot = std::filesystem::absolute(dataDirFor(o) / "screenshots" / "headless-run.png");
  std::error_code ec;
  std::filesystem::create_directories(shot.parent_path(), ec);
  std::string error;
  bool written = false;
  // Level 1 flown by its proof replay, ending on the end screen.
  std::filesystem::path assets = assetsDirFor(o);
  try {
    Proof proof = loadProof(proofPath(assets, "1"));
    RunResult r = replayProof(assets, proof, true, [&](LevelRun& run) {
      run.idle(150);  // the end screen comes up 1.5 s after the end zone
      written = writeScreenshot(run.engine(), shot, error);
    });
    if (r.finished)
      std::printf("kestrel: flew level 1 from its proof replay: finished in %.2f s\n", double(r.time));
    else
      std::printf("kestrel: level 1's proof replay did not finish (%s)\n", r.error.empty() ? "the level changed?" : r.error.c_str());
  } catch (const ke::LoadError& e) {
    std::printf("kestrel: no proof replay for level 1 (%s); showing the first scene\n", e.what());
    auto engine = makeEngine(configFor(o, true));
    Driver driver(*engine, o.fps);
    std::string ran = runNoDisplayShow(driver, startSceneOf(o, *engine));
    std::printf("kestrel: ran %s\n", ran.c_str());
    written = writeScreenshot(*engine, shot, error);
  }
  if (written) std::printf("kestrel: screenshot written to %s\n", shot.string().c_str());
  else std::printf("kestrel: no screenshot written: %s\n", error.c_str());
  return 0;
}

// The game's picture in the window: 16:9 in the drawable's pixels, with bars where the window's shape differs. The
// game's screen is that picture; SDL moves the pointer's and fingers' positions into it.
void fitPicture(ke::Engine& e, SDL_Window* window, int& w, int& h) {
  SDL_GetWindowSize(window, &w, &h);
  if (auto* r = e.module<ke::RenderModule>(); r && r->windowed()) {
    r->canvas().letterbox(16, 9);
    w = r->canvas().width();
    h = r->canvas().height();
  }
  if (w != e.screen().width || h != e.screen().height) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    e.log().info("window: a " + std::to_string(w) + "x" + std::to_string(h) + " picture in a " + std::to_string(ww) +
                 "x" + std::to_string(wh) + " window");
  }
  e.screen().width = w;
  e.screen().height = h;
}

}  // namespace

int runWindow(const AppOptions& o) {
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) return runWithoutDisplay(o, "DISPLAY and WAYLAND_DISPLAY are unset");
  // The mouse is mapped to a finger here; touches must not come back as mouse events.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return runWithoutDisplay(o, std::string("SDL video: ") + SDL_GetError());
  const char* videoDriver = SDL_GetCurrentVideoDriver();
  if (videoDriver && (std::strcmp(videoDriver, "dummy") == 0 || std::strcmp(videoDriver, "offscreen") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return runWithoutDisplay(o, std::string("SDL video driver \"") + videoDriver + "\" shows nothing");
  }
  // High-DPI displays get their own pixels: the picture is drawn at the drawable's size, not scaled up.
  SDL_Window* window = SDL_CreateWindow("Kestrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::string why = std::string("no window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return runWithoutDisplay(o, why);
  }
  if (SDL_Surface* icon = drawWindowIcon(64)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  // Gamepads are welcome but not needed: without the subsystem the game plays by touch, mouse and keys.
  const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  {
    auto engine = makeEngine(configFor(o, false));
    ke::Engine& e = *engine;
    // The first scene's file is parsed on a worker while the window's renderer is made (the longest wait of a start).
    const std::string scene = startSceneOf(o, e);
    e.prefetchScene(scene);
    int w = o.width, h = o.height;
    SDL_GetWindowSize(window, &w, &h);
    e.screen().width = w;
    e.screen().height = h;
    // The online services are our own stand-ins, so a played game is online unless told otherwise.
    const char* offline = std::getenv("KESTREL_OFFLINE");
    e.platform().internetReachable = !(offline && *offline && std::string(offline) != "0");
    // Without a renderer on the window it is only cleared, so it at least shows and answers.
    SDL_Renderer* plain = nullptr;
    std::string why;
    if (!attachWindow(e, window, why)) {
      std::fprintf(stderr, "kestrel: cannot draw into the window (%s)\n", why.c_str());
      plain = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }

    // The window as the player left it last time: its size and whether it filled the screen.
    ke::KvStore& store = e.store();
    if (store.getInt(kWindowWidth) >= 320 && store.getInt(kWindowHeight) >= 180)
      SDL_SetWindowSize(window, store.getInt(kWindowWidth), store.getInt(kWindowHeight));
    if (store.getInt(kWindowFullscreen) == 1) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fitPicture(e, window, w, h);

    if (!e.loadSceneNow(scene)) std::fprintf(stderr, "kestrel: scene \"%s\" not loaded\n", scene.c_str());

    WindowInput input;
    input.setSize(w, h);
    bool running = true, soundHeld = false;
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    while (running) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          fitPicture(e, window, w, h);
          input.setSize(w, h);
        } else if (ev.type == SDL_KEYDOWN && !ev.key.repeat &&
                   (ev.key.keysym.sym == SDLK_F11 ||
                    (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))) {
          const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (!input.handle(ev, e.input())) {
          running = false;
        }
      }
      if (!running) break;
      if (input.away() != soundHeld) {
        soundHeld = input.away();
        if (auto* audio = e.module<ke::AudioModule>(); audio && audio->device()) audio->device()->suspend(soundHeld);
      }
      input.beginFrame(e.input());

      uint64_t now = SDL_GetPerformanceCounter();
      int64_t dt = int64_t(double(now - last) * 1e9 / double(freq));
      last = now;
      e.frame(std::clamp<int64_t>(dt, 0, kMaxFrameNs));
      if (e.platform().quitRequested) running = false;  // the game's own quit (the back key's question)
      if (plain) {
        SDL_SetRenderDrawColor(plain, 8, 10, 20, 255);
        SDL_RenderClear(plain);
        SDL_RenderPresent(plain);
      }
      // Hold about 60 frames a second when presenting does not wait for the display.
      int64_t spent = int64_t(double(SDL_GetPerformanceCounter() - now) * 1e9 / double(freq));
      if (spent < kFrameBudgetNs) SDL_Delay(Uint32((kFrameBudgetNs - spent) / 1'000'000));
    }
    // Kept for the next start: the windowed size (not the screen's while it fills it) and the fullscreen choice.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
      SDL_GetWindowSize(window, &w, &h);
      store.setInt(kWindowWidth, w);
      store.setInt(kWindowHeight, h);
    }
    store.setInt(kWindowFullscreen, full ? 1 : 0);
    engine.reset();
    if (plain) SDL_DestroyRenderer(plain);
  }
  SDL_DestroyWindow(window);
  if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}

}  // namespace kestrel
