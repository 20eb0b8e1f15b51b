/*
 * Turns the set of held fingers into this frame's touches by matching ids against the previous
 * frame, then latches the queued back, digit and pause presses so that a press shows for one
 * frame.
 */
#include "engine/input.hpp"

namespace ke {

void Input::beginFrame() {
  touches_.clear();
  for (const Finger& f : held_) {
    const Finger* prev = nullptr;
    for (const Finger& p : previous_)
      if (p.id == f.id) { prev = &p; break; }
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    if (!prev) {
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = f.position - prev->position;
      t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touches_.push_back(t);
  }
  // A lifted finger is reported once, in its ended phase.
  for (const Finger& p : previous_) {
    bool still = false;
    for (const Finger& f : held_)
      if (f.id == p.id) { still = true; break; }
    if (!still) touches_.push_back(Touch{p.id, p.position, {}, TouchPhase::Ended});
  }
  // Copied after both loops, which need the old set to tell began from moved and ended.
  previous_ = held_;
  back_ = backQueued_;
  backQueued_ = false;
  digits_ = digitsQueued_;
  digitsQueued_ = 0;
  pause_ = pauseQueued_;
  pauseQueued_ = false;
}

}  // namespace ke
