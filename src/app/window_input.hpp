#pragma once
// Window events to game input: SDL touches and the mouse (as one finger) become fingers in pixels with the origin
// at the bottom left; Escape and the Android back key press back; closing the window asks to quit.
#include <SDL.h>

#include <vector>

#include "engine/input.hpp"

namespace kestrel {

class WindowInput {
 public:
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
  ke::Vec2 fromFraction(float x, float y) const { return {x * float(w_), float(h_) - y * float(h_)}; }
  ke::Vec2 fromPixels(int x, int y) const { return {float(x), float(h_ - y)}; }

  int w_ = 1280, h_ = 720;
  std::vector<Held> held_;
  bool mouseDown_ = false;
};

}  // namespace kestrel
