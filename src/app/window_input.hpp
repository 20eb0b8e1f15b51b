#pragma once
// Window events to game input: SDL touches and the mouse (as one finger) become fingers in pixels with the origin
// at the bottom left; Escape and the Android back key press back; P, focus lost, minimising and the background event
// press pause; closing the window asks to quit. Keys and a gamepad play as a finger would: up/down (W/S, the left
// stick, the d-pad) hold a finger in the left of the screen that moves at a steady rate, so the craft follows the
// same drive curve as a drag; Space, Shift, a shoulder or a trigger hold a finger in the brake corner; Enter and A tap;
// B is back and Start pauses.
#include <SDL.h>

#include <vector>

#include "engine/input.hpp"

namespace kestrel {

class WindowInput {
 public:
  // The drag of a held steering key, in window heights per frame (the screen's height in a second and a half).
  static constexpr float kSteerPerFrame = 1.0f / 90.0f;
  static constexpr float kStickDeadZone = 0.25f;

  WindowInput() = default;
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;
  ~WindowInput();

  // The window's size in pixels (touch positions arrive as fractions of it).
  void setSize(int w, int h) {
    w_ = w;
    h_ = h;
  }
  // Applies one event; false when it asks to quit.
  bool handle(const SDL_Event& ev, ke::Input& in);
  // Hands the fingers for the coming frame to the engine. A finger that went up before any frame saw it is still
  // shown for one frame, so a tap quicker than a frame reaches the game.
  void beginFrame(ke::Input& in);
  // Focus lost: a finger or button released outside the window would never report.
  void releaseAll();
  // True from focus lost, minimised or sent to the background until the window is back (sound is held meanwhile).
  bool away() const { return away_; }

 private:
  struct Held {
    SDL_FingerID sdl;
    int id;
    ke::Vec2 pos;
    bool seen, up;
  };
  void down(SDL_FingerID sdl, ke::Vec2 p);
  void move(SDL_FingerID sdl, ke::Vec2 p);
  void up(SDL_FingerID sdl, ke::Vec2 p);
  void leave(ke::Input& in);
  void key(SDL_Keycode k, bool isDown, bool repeat, Uint16 mod, ke::Input& in);
  void button(Uint8 b, bool isDown, ke::Input& in);
  void tap();
  float steerDirection() const;  // +1 up .. -1 down
  void hold(SDL_FingerID sdl, bool want, ke::Vec2 p);
  ke::Vec2 fromFraction(float x, float y) const { return {x * float(w_), float(h_) - y * float(h_)}; }
  ke::Vec2 fromPixels(int x, int y) const { return {float(x), float(h_ - y)}; }

  int w_ = 1280, h_ = 720;
  std::vector<Held> held_;
  bool mouseDown_ = false;
  bool away_ = false;
  bool keyUp_ = false, keyDown_ = false, padUp_ = false, padDown_ = false;
  int keyBrakes_ = 0;  // Space and the two Shifts, as a set of bits
  bool padShoulder_ = false, padTrigger_ = false;
  float stickY_ = 0;   // -1 down .. 1 up, dead zone removed
  float steerY_ = 0;   // the steering finger's height while held
  std::vector<SDL_GameController*> pads_;
};

}  // namespace kestrel
