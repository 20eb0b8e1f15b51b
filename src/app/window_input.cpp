#include "app/window_input.hpp"

#include <algorithm>

namespace kestrel {

namespace {
constexpr SDL_FingerID kMouseFinger = -1000;  // our own finger for the mouse; SDL's ids are never this
}

void WindowInput::down(SDL_FingerID sdl, ke::Vec2 p) {
  for (Held& h : held_)
    if (h.sdl == sdl && !h.up) {
      h.pos = p;
      return;
    }
  // The lowest free id, as a phone numbers its fingers.
  int id = 0;
  while (std::any_of(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; })) ++id;
  held_.push_back({sdl, id, p, false, false});
}

void WindowInput::move(SDL_FingerID sdl, ke::Vec2 p) {
  for (Held& h : held_)
    if (h.sdl == sdl && !h.up) h.pos = p;
}

void WindowInput::up(SDL_FingerID sdl, ke::Vec2 p) {
  for (Held& h : held_)
    if (h.sdl == sdl && !h.up) {
      h.pos = p;
      h.up = true;
    }
}

void WindowInput::releaseAll() {
  for (Held& h : held_) h.up = true;
  mouseDown_ = false;
}

bool WindowInput::handle(const SDL_Event& ev, ke::Input& in) {
  switch (ev.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
      if (!ev.key.repeat && (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)) in.pressBack();
      if (!ev.key.repeat && ev.key.keysym.sym >= SDLK_0 && ev.key.keysym.sym <= SDLK_9)
        in.pressDigit(char('0' + (ev.key.keysym.sym - SDLK_0)));
      break;
    case SDL_FINGERDOWN: down(ev.tfinger.fingerId, fromFraction(ev.tfinger.x, ev.tfinger.y)); break;
    case SDL_FINGERMOTION: move(ev.tfinger.fingerId, fromFraction(ev.tfinger.x, ev.tfinger.y)); break;
    case SDL_FINGERUP: up(ev.tfinger.fingerId, fromFraction(ev.tfinger.x, ev.tfinger.y)); break;
    // Mouse events that SDL made up from touches are already handled as touches.
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        down(kMouseFinger, fromPixels(ev.button.x, ev.button.y));
        in.setPointer(fromPixels(ev.button.x, ev.button.y), true);
      }
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID) {
        if (mouseDown_) move(kMouseFinger, fromPixels(ev.motion.x, ev.motion.y));
        in.setPointer(fromPixels(ev.motion.x, ev.motion.y), mouseDown_);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = false;
        up(kMouseFinger, fromPixels(ev.button.x, ev.button.y));
        in.setPointer(fromPixels(ev.button.x, ev.button.y), false);
      }
      break;
    default: break;
  }
  return true;
}

void WindowInput::beginFrame(ke::Input& in) {
  std::erase_if(held_, [](const Held& h) { return h.up && h.seen; });
  std::vector<ke::Finger> out;
  out.reserve(held_.size());
  for (Held& h : held_) {
    out.push_back({h.id, h.pos});
    h.seen = true;
  }
  in.setFingers(std::move(out));
}

}  // namespace kestrel
