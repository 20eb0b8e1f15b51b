/*
 * Keeps a number in a range, draws it as a track with a knob and lets one finger drag it. update
 * turns a touch's horizontal place into a value for setValue, which runs the callbacks, while
 * finger_ carries the drag from frame to frame.
 */
#include "engine/ui/ui_slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/ui/ui_rect.hpp"

namespace ke {

void UISlider::setValue(float v) {
  // The limits may be given in reverse, but std::clamp needs them in order.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  // Stored before the calls, so a callback that sets the same value again returns at the test
  // above.
  value = v;
  for (const MessageCall& call : onValueChanged) call.invoke(engine(), gameObject());
}

float UISlider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Reversed limits work too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void UISlider::drawUI(UIDrawContext& ctx) {
  Canvas& c = ctx.dc.canvas;
  const RectF& r = ctx.rect;
  if (r.w <= 0 || r.h <= 0) return;
  const Color t = tinted(color, ctx.tint);
  const float th = std::max(2.0f, r.h * 0.35f);
  const RectF track{r.x, r.y + (r.h - th) * 0.5f, r.w, th};
  c.fillRoundedRect(track, th * 0.5f, tinted(backgroundColor, t));
  const float f = normalizedValue();
  // At least as wide as it is high, so the round ends keep their shape.
  if (f > 0) c.fillRoundedRect({track.x, track.y, std::max(th, track.w * f), th}, th * 0.5f, tinted(fillColor, t));
  const Vec2 knob{track.x + track.w * f, r.y + r.h * 0.5f};
  c.glow(knob, r.h * 0.9f, withAlpha(tinted(fillColor, t), 0.5f));
  c.fillCircle(knob, r.h * 0.42f, tinted(handleColor, t));
}

void UISlider::update() {
  if (!interactable) {
    finger_ = -1;
    return;
  }
  Engine& e = engine();
  const Screen& s = e.screen();
  RectF r;
  if (!uiCanvasRect(gameObject(), s.width, s.height, r)) return;
  for (const Touch& t : e.input().touches()) {
    const float x = t.position.x, y = float(s.height) - t.position.y;
    if (t.phase == TouchPhase::Began && finger_ < 0 && x >= r.x && x <= r.right() && y >= r.y && y <= r.bottom())
      finger_ = t.fingerId;
    if (t.fingerId != finger_) continue;
    // Only the start of a touch must lie on the slider; a drag past an end holds that end's value.
    if (r.w > 0) setValue(minValue + (maxValue - minValue) * std::clamp((x - r.x) / r.w, 0.0f, 1.0f));
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) finger_ = -1;
  }
}

}  // namespace ke
