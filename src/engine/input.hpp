#pragma once
// Touches of one frame, built from the fingers held (SDL events, the mouse as one finger, or the driver).
#include <cstdint>
#include <vector>

#include "engine/math.hpp"

namespace ke {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;        // pixels, origin bottom left
  Vec2 deltaPosition;   // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct Finger {
  int id = 0;
  Vec2 position;  // pixels, origin bottom left
};

class Input {
 public:
  // The fingers held from the next frame on (replaces the whole set).
  void setFingers(std::vector<Finger> fingers) { held_ = std::move(fingers); }
  const std::vector<Finger>& heldFingers() const { return held_; }
  void pressBack() { backQueued_ = true; }
  // A digit key 0-9 pressed for one frame (a keyboard, or the driver); other characters are ignored.
  void pressDigit(char c) {
    if (c >= '0' && c <= '9') digitsQueued_ |= uint16_t(1u << (c - '0'));
  }
  // The window lost focus or went to the background (or P): a level opens its pause screen.
  void pressPause() { pauseQueued_ = true; }
  void setPointer(Vec2 p, bool down) { pointer_ = p; pointerDown_ = down; }

  // Called once per frame by the engine: derives phases from the change since the last frame.
  void beginFrame();

  int touchCount() const { return int(touches_.size()); }
  const Touch& touch(int i) const { return touches_[size_t(i)]; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool backPressed() const { return back_; }
  bool digitPressed(int d) const { return d >= 0 && d <= 9 && (digits_ >> d) & 1u; }
  bool pausePressed() const { return pause_; }
  Vec2 pointer() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }

 private:
  std::vector<Finger> held_;
  std::vector<Finger> previous_;
  std::vector<Touch> touches_;
  bool backQueued_ = false, back_ = false;
  uint16_t digitsQueued_ = 0, digits_ = 0;
  bool pauseQueued_ = false, pause_ = false;
  Vec2 pointer_;
  bool pointerDown_ = false;
};

}  // namespace ke
