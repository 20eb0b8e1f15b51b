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
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Began);
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, ke::TouchPhase::Ended);
  EXPECT_TRUE(frame().empty());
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
