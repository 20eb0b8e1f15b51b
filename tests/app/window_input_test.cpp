// Window events to fingers: positions flipped to the bottom-left origin, the mouse as one finger, quick taps kept
// for a frame, the lowest free finger id, back on Escape and the Android back key.
#include <gtest/gtest.h>

#include "app/window_input.hpp"

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}
SDL_Event key(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

struct Frame {
  kestrel::WindowInput& w;
  ke::Input& in;
  const std::vector<ke::Touch>& operator()() {
    w.beginFrame(in);
    in.beginFrame();
    return in.touches();
  }
};

// A tap seen whole: one finger begins, ends the next frame, and is gone the frame after.
void expectOneTap(Frame& frame) {
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Began);
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended);
  EXPECT_TRUE(frame().empty());
}

}  // namespace

TEST(WindowInput, TouchesBecomeFingersWithTheOriginBottomLeft) {
  kestrel::WindowInput w;
  ke::Input in;
  Frame frame{w, in};
  w.setSize(1000, 500);
  w.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.1f), in);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Began);
  EXPECT_FLOAT_EQ(t[0].position.x, 250);
  EXPECT_FLOAT_EQ(t[0].position.y, 450);  // near the top of the window

  // A second finger takes the next id; when the first lifts, its id is free for the next touch.
  w.handle(finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f), in);
  w.handle(finger(SDL_FINGERMOTION, 77, 0.3f, 0.1f), in);
  t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t[0].deltaPosition.x, 50);
  EXPECT_EQ(t[1].fingerId, 1);
  w.handle(finger(SDL_FINGERUP, 77, 0.3f, 0.1f), in);
  t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].fingerId, 0);
  EXPECT_EQ(t[1].phase, ke::TouchPhase::Ended);
  w.handle(finger(SDL_FINGERDOWN, 99, 0.9f, 0.9f), in);
  t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].fingerId, 0);
  EXPECT_EQ(t[1].phase, ke::TouchPhase::Began);
}

TEST(WindowInput, ATapQuickerThanAFrameIsSeenOnce) {
  kestrel::WindowInput w;
  ke::Input in;
  Frame frame{w, in};
  w.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), in);
  w.handle(finger(SDL_FINGERUP, 5, 0.5f, 0.5f), in);
  expectOneTap(frame);
}

TEST(WindowInput, TheMouseIsOneFingerAndTheBackKeysPressBack) {
  kestrel::WindowInput w;
  ke::Input in;
  Frame frame{w, in};
  w.setSize(800, 600);
  w.handle(mouse(SDL_MOUSEMOTION, 10, 20), in);
  EXPECT_TRUE(frame().empty());  // hovering is no touch
  EXPECT_EQ(in.pointer(), (ke::Vec2{10, 580}));
  EXPECT_FALSE(in.pointerDown());
  w.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 100), in);
  w.handle(mouse(SDL_MOUSEMOTION, 120, 100), in);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].position, (ke::Vec2{120, 500}));
  EXPECT_TRUE(in.pointerDown());
  // Mouse events SDL synthesised from touches are ignored.
  w.handle(mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), in);
  EXPECT_EQ(frame().size(), 1u);
  w.handle(mouse(SDL_MOUSEBUTTONUP, 120, 100), in);
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended);

  w.handle(key(SDLK_ESCAPE), in);
  frame();
  EXPECT_TRUE(in.backPressed());
  frame();
  EXPECT_FALSE(in.backPressed());
  w.handle(key(SDLK_AC_BACK), in);
  frame();
  EXPECT_TRUE(in.backPressed());
  w.handle(key(SDLK_ESCAPE, true), in);  // a held key repeats: not another press
  frame();
  EXPECT_FALSE(in.backPressed());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(w.handle(quit, in));
  EXPECT_TRUE(w.handle(key(SDLK_a), in));
}

TEST(WindowInput, LosingFocusLiftsEveryFinger) {
  kestrel::WindowInput w;
  ke::Input in;
  Frame frame{w, in};
  w.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), in);
  w.handle(mouse(SDL_MOUSEBUTTONDOWN, 3, 3), in);
  EXPECT_EQ(frame().size(), 2u);
  w.releaseAll();
  auto t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended);
  EXPECT_EQ(t[1].phase, ke::TouchPhase::Ended);
  EXPECT_TRUE(frame().empty());
}

namespace {
SDL_Event keyUp(SDL_Keycode k) {
  SDL_Event e = key(k);
  e.type = SDL_KEYUP;
  return e;
}
SDL_Event pad(Uint32 type, Uint8 what, Sint16 value = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_CONTROLLERAXISMOTION) {
    e.caxis.axis = what;
    e.caxis.value = value;
  } else {
    e.cbutton.button = what;
  }
  return e;
}
}  // namespace

// A held steering key (or the stick, or the d-pad) is a finger put down in the left third and dragged at a steady
// rate, so the craft's target follows the drag curve; letting go lifts it.
TEST(WindowInput, SteeringKeysAndTheStickDragAFingerAtASteadyRate) {
  const float step = 720 * kestrel::WindowInput::kSteerPerFrame;
  const struct {
    const char* name;
    SDL_Event press, release;
    float dir;
  } cases[] = {
      {"up", key(SDLK_UP), keyUp(SDLK_UP), 1},
      {"W", key(SDLK_w), keyUp(SDLK_w), 1},
      {"down", key(SDLK_DOWN), keyUp(SDLK_DOWN), -1},
      {"S", key(SDLK_s), keyUp(SDLK_s), -1},
      {"d-pad up", pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP),
       pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP), 1},
      {"stick down", pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 32767),
       pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 3000), -1},  // inside the dead zone: let go
  };
  for (const auto& c : cases) {
    kestrel::WindowInput w;
    ke::Input in;
    Frame frame{w, in};
    w.setSize(1280, 720);
    w.handle(c.press, in);
    auto t = frame();
    ASSERT_EQ(t.size(), 1u) << c.name;
    EXPECT_EQ(t[0].phase, ke::TouchPhase::Began) << c.name;
    EXPECT_LT(t[0].position.x, 1280 / 3) << c.name << ": the third that steers on firing levels too";
    for (int f = 0; f < 5; ++f) {
      t = frame();
      ASSERT_EQ(t.size(), 1u) << c.name;
      EXPECT_EQ(t[0].phase, ke::TouchPhase::Moved) << c.name;
      EXPECT_FLOAT_EQ(t[0].deltaPosition.y, c.dir * step) << c.name;
      EXPECT_EQ(t[0].deltaPosition.x, 0) << c.name;
    }
    w.handle(c.release, in);
    t = frame();
    ASSERT_EQ(t.size(), 1u) << c.name;
    EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended) << c.name;
    EXPECT_TRUE(frame().empty()) << c.name;
  }
}

// Space, either Shift, a shoulder or a trigger hold a finger in the brake corner (bottom right) while steering goes on.
TEST(WindowInput, BrakeInputsHoldAFingerInTheBrakeCorner) {
  const struct {
    const char* name;
    SDL_Event press, release;
  } cases[] = {
      {"space", key(SDLK_SPACE), keyUp(SDLK_SPACE)},
      {"left shift", key(SDLK_LSHIFT), keyUp(SDLK_LSHIFT)},
      {"right shift", key(SDLK_RSHIFT), keyUp(SDLK_RSHIFT)},
      {"shoulder", pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
       pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
      {"trigger", pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000),
       pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
  };
  for (const auto& c : cases) {
    kestrel::WindowInput w;
    ke::Input in;
    Frame frame{w, in};
    w.setSize(1280, 720);
    w.handle(c.press, in);
    w.handle(key(SDLK_UP), in);
    auto t = frame();
    ASSERT_EQ(t.size(), 2u) << c.name;
    bool corner = false;
    for (const ke::Touch& x : t) corner = corner || (x.position.x > 1280 * 0.9f && x.position.y < 720 * 0.1f);
    EXPECT_TRUE(corner) << c.name;
    frame();
    w.handle(c.release, in);
    t = frame();
    int ended = 0;
    for (const ke::Touch& x : t) ended += x.phase == ke::TouchPhase::Ended;
    EXPECT_EQ(ended, 1) << c.name << ": only the brake lifts";
  }
}

// Enter and A tap (but Alt+Enter is the window's); B is back; Start and P pause; a pad pulled out lets go.
TEST(WindowInput, TapBackAndPauseFromKeysAndAPad) {
  kestrel::WindowInput w;
  ke::Input in;
  Frame frame{w, in};
  w.setSize(1280, 720);
  const SDL_Event taps[] = {key(SDLK_RETURN), key(SDLK_KP_ENTER), pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)};
  for (const SDL_Event& ev : taps) {
    w.handle(ev, in);
    expectOneTap(frame);
  }
  SDL_Event altEnter = key(SDLK_RETURN);
  altEnter.key.keysym.mod = KMOD_LALT;
  w.handle(altEnter, in);
  EXPECT_TRUE(frame().empty());

  w.handle(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), in);
  frame();
  EXPECT_TRUE(in.backPressed());
  EXPECT_FALSE(in.pausePressed());
  for (const SDL_Event& ev : {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), key(SDLK_p)}) {
    w.handle(ev, in);
    frame();
    EXPECT_TRUE(in.pausePressed());
    EXPECT_FALSE(in.backPressed());
    frame();
    EXPECT_FALSE(in.pausePressed()) << "once";
  }

  w.handle(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN), in);
  EXPECT_EQ(frame().size(), 1u);
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 12345;  // never opened: nothing to close, but whatever it held lets go
  w.handle(gone, in);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended);
}

// Focus lost, minimised or sent to the background: every finger lifts and pause is pressed once until it is back.
TEST(WindowInput, LeavingTheWindowPressesPauseOnce) {
  kestrel::WindowInput w;
  ke::Input in;
  Frame frame{w, in};
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event back = lost;
  back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  w.handle(key(SDLK_UP), in);
  frame();
  w.handle(lost, in);
  w.handle(bg, in);
  EXPECT_TRUE(w.away());
  auto t = frame();
  EXPECT_TRUE(in.pausePressed());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended) << "the held key no longer steers";
  w.handle(lost, in);
  frame();
  EXPECT_FALSE(in.pausePressed()) << "still away";
  w.handle(back, in);
  EXPECT_FALSE(w.away());
  w.handle(bg, in);
  frame();
  EXPECT_TRUE(in.pausePressed());
}
