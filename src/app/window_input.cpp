/*
 * Turns SDL events into the finger list the engine reads, so touch, mouse, keyboard and pad steer
 * the game the same way. handle() takes events as they come: touches and the mouse change held_
 * directly, while steering and brake controls just set state. beginFrame() then turns that state
 * into fingers of its own and passes the whole list on, so a frame's events must be handled before
 * it. A lifted finger stays in held_ until one frame has shown it. Back, pause and digits skip the
 * fingers and go straight to the input.
 */
#include "app/window_input.hpp"

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {
// Our own fingers (SDL's ids are never these): the mouse, the steering keys, the brake keys, a key's tap.
constexpr SDL_FingerID kMouseFinger = -1000;
constexpr SDL_FingerID kSteerFinger = -1001;
constexpr SDL_FingerID kBrakeFinger = -1002;
constexpr SDL_FingerID kTapFinger = -1003;
}

// Pads unplugged earlier were closed and dropped from pads_ by handle(), so none is closed twice
// here.
WindowInput::~WindowInput() {
  for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
}

float WindowInput::steerDirection() const {
  // Opposite directions cancel: up and down together give 0, and then the stick decides. A key and
  // the pad's button for the same direction count once.
  float d = float(int(keyUp_ || padUp_) - int(keyDown_ || padDown_));
  if (d == 0) d = stickY_;
  return d;
}

// Acts on a change of state alone: while the finger stays down, `p` is ignored, and moving it
// takes a call to move().
void WindowInput::hold(SDL_FingerID sdl, bool want, ke::Vec2 p) {
  bool has = std::any_of(held_.begin(), held_.end(), [sdl](const Held& h) { return h.sdl == sdl && !h.up; });
  if (want && !has) down(sdl, p);
  else if (!want && has) up(sdl, p);
}

// A finger down and up at once, near the top middle where no button sits; shown for one frame as a quick tap is.
void WindowInput::tap() {
  ke::Vec2 p{float(w_) * 0.5f, float(h_) * 0.8f};
  down(kTapFinger, p);
  up(kTapFinger, p);
}

void WindowInput::key(SDL_Keycode k, bool isDown, bool repeat, Uint16 mod, ke::Input& in) {
  switch (k) {
    case SDLK_UP: case SDLK_w: keyUp_ = isDown; return;
    case SDLK_DOWN: case SDLK_s: keyDown_ = isDown; return;
    // One bit per brake key, so letting go of one keeps the others: Space and left Shift give 3,
    // and releasing Space leaves 2.
    case SDLK_SPACE: keyBrakes_ = isDown ? keyBrakes_ | 1 : keyBrakes_ & ~1; return;
    case SDLK_LSHIFT: keyBrakes_ = isDown ? keyBrakes_ | 2 : keyBrakes_ & ~2; return;
    case SDLK_RSHIFT: keyBrakes_ = isDown ? keyBrakes_ | 4 : keyBrakes_ & ~4; return;
    default: break;
  }
  // What follows happens once per press, so key repeat must not trigger it again.
  if (!isDown || repeat) return;
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) in.pressBack();
  else if (k == SDLK_p) in.pressPause();
  else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !(mod & KMOD_ALT)) tap();  // Alt+Enter is the window's
  else if (k >= SDLK_0 && k <= SDLK_9) in.pressDigit(char('0' + (k - SDLK_0)));
}

void WindowInput::button(Uint8 b, bool isDown, ke::Input& in) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: padUp_ = isDown; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: padDown_ = isDown; break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: padShoulder_ = isDown; break;
    case SDL_CONTROLLER_BUTTON_A: if (isDown) tap(); break;
    case SDL_CONTROLLER_BUTTON_B: if (isDown) in.pressBack(); break;
    case SDL_CONTROLLER_BUTTON_START: if (isDown) in.pressPause(); break;
    default: break;
  }
}

void WindowInput::down(SDL_FingerID sdl, ke::Vec2 p) {
  // A second down for a finger still held moves it rather than adding a twin. A lifted entry
  // doesn't match, so a new press before the next frame gets its own entry.
  for (Held& h : held_)
    if (h.sdl == sdl && !h.up) {
      h.pos = p;
      return;
    }
  // The lowest free id, as a phone numbers its fingers.
  int id = 0;
  while (std::any_of(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; })) ++id;
  // Lifted entries not yet removed still occupy their ids, so two fingers in one frame's list
  // never share one.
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

// Marks the fingers as lifted instead of clearing the list, so a touch no frame has shown yet
// still gets its one frame.
void WindowInput::releaseAll() {
  for (Held& h : held_) h.up = true;
  mouseDown_ = false;
  keyUp_ = keyDown_ = padUp_ = padDown_ = padShoulder_ = padTrigger_ = false;
  keyBrakes_ = 0;
  stickY_ = 0;
}

void WindowInput::leave(ke::Input& in) {
  releaseAll();
  // Minimizing can bring a focus loss as well; away_ makes the pair press pause once.
  if (!away_) in.pressPause();
  away_ = true;
}

bool WindowInput::handle(const SDL_Event& ev, ke::Input& in) {
  switch (ev.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(ev.key.keysym.sym, ev.type == SDL_KEYDOWN, ev.key.repeat != 0, ev.key.keysym.mod, in);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here but an instance id on removal, hence the lookup through the
      // joystick below.
      if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) pads_.push_back(c);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads_, [&](SDL_GameController* c) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != ev.cdevice.which) return false;
        SDL_GameControllerClose(c);
        return true;
      });
      releaseAll();  // a pad pulled out while held must not keep steering
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: button(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN, in); break;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = float(ev.caxis.value) / 32767.0f;
      // SDL's stick axis grows downward, so the sign is flipped to make up positive. The clamp
      // catches the raw -32768, which would otherwise come out just above 1.
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = std::abs(v) < kStickDeadZone ? 0 : std::clamp(-v, -1.0f, 1.0f);
      else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        padTrigger_ = v > 0.5f;
      break;
    }
    // The player went elsewhere: a level pauses as its pause button does, and sound stops until they are back.
    case SDL_APP_WILLENTERBACKGROUND: leave(in); break;
    case SDL_APP_DIDENTERFOREGROUND: away_ = false; break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) leave(in);
      else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED)
        away_ = false;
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
        // The pointer follows the mouse with no button down too, but the finger moves only during
        // a press.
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
  // The steering finger: put down in the left third (which steers on every level, firing ones too), then dragged.
  const float dir = steerDirection();
  const bool steering = dir != 0;
  const bool held = std::any_of(held_.begin(), held_.end(), [](const Held& h) { return h.sdl == kSteerFinger && !h.up; });
  // A new hold starts at mid-height and is dragged from the next frame on. Reversing without a
  // neutral frame keeps the same finger and drags it back from where it is.
  if (steering && !held) steerY_ = float(h_) * 0.5f;
  else if (steering) steerY_ += dir * kSteerPerFrame * float(h_);
  hold(kSteerFinger, steering, {float(w_) * 0.15f, steerY_});
  if (steering) move(kSteerFinger, {float(w_) * 0.15f, steerY_});
  hold(kBrakeFinger, keyBrakes_ != 0 || padShoulder_ || padTrigger_, {float(w_) - 4.0f, 4.0f});
  // Runs after the holds above, so a steering or brake finger released now is gone from this very
  // frame. A touch that went down and up between two frames has `seen` false here: it is listed
  // once, then removed on the next call.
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
