/*
 * Turns UI objects into rectangles. uiCanvasRect climbs the parents to the nearest canvas through
 * uiRectUnits, then comes back down, each level's rectangle computed from its parent's by
 * uiChildRect. Everything stays in y-up UI units until the last step, which scales to pixels and
 * flips y.
 */
#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"

namespace ke {

float UICanvas::scaleFactor(int w, int h) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 with a
  // match of 0.5 give 1, where a plain average gives 1.25.
  const float lw = std::log2(float(w) / referenceResolution.x), lh = std::log2(float(h) / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * m);
}

RectF UIRect::rectIn(const RectF& p) const {
  const float x0 = p.x + p.w * anchorMin.x, x1 = p.x + p.w * anchorMax.x;
  const float y0 = p.y + p.h * anchorMin.y, y1 = p.y + p.h * anchorMax.y;
  // Spread anchors take a negative sizeDelta as a margin: parent width 200, anchors 0 and 1,
  // sizeDelta -20 give 180.
  const float w = (x1 - x0) + sizeDelta.x, h = (y1 - y0) + sizeDelta.y;
  // The pivot's place: the anchored span's pivot point plus the offset.
  const float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
  const float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectF uiChildRect(const GameObject& o, const RectF& parent) {
  const UIRect* ur = o.get<UIRect>();
  RectF r = ur ? ur->rectIn(parent) : parent;
  const Vec3 lp = o.localPosition(), ls = o.localScale();
  r.x += lp.x;
  r.y += lp.y;
  if (ls.x != 1 || ls.y != 1) {
    const Vec2 pv = ur ? ur->pivot : Vec2{0.5f, 0.5f};
    const float ax = r.x + r.w * pv.x, ay = r.y + r.h * pv.y;
    r.w *= ls.x;
    r.h *= ls.y;
    r.x = ax - r.w * pv.x;
    r.y = ay - r.h * pv.y;
  }
  return r;
}

namespace {

bool uiRectUnits(const GameObject& o, int w, int h, RectF& out, float& scale) {
  if (const UICanvas* c = o.get<UICanvas>()) {
    scale = c->scaleFactor(w, h);
    out = {0, 0, float(w) / scale, float(h) / scale};
    return true;
  }
  if (!o.parent()) return false;
  RectF parent;
  if (!uiRectUnits(*o.parent(), w, h, parent, scale)) return false;
  out = uiChildRect(o, parent);
  return true;
}

}  // namespace

bool uiCanvasRect(const GameObject& o, int w, int h, RectF& out, float* scaleOut) {
  RectF r;
  float s = 1;
  if (!uiRectUnits(o, w, h, r, s)) return false;
  // The top edge, y + h in units, becomes the smaller pixel y.
  out = {r.x * s, float(h) - (r.y + r.h) * s, r.w * s, r.h * s};
  if (scaleOut) *scaleOut = s;
  return true;
}

}  // namespace ke
