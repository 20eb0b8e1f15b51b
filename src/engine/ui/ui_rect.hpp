#pragma once
// "UIRect": where a UI element sits inside its parent's rectangle. UI units are reference pixels with y up.
// The anchors are fractions of the parent; with equal anchors the element has size sizeDelta and its pivot sits
// at the anchor point plus anchoredPosition; with spread anchors sizeDelta is added to the anchored span.
#include "engine/render/affine.hpp"
#include "engine/schema.hpp"

namespace ke {

class UIRect : public Component {
  KE_COMPONENT(UIRect, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  static void schema(Schema& s) {
    KE_FIELDS(s, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  }
  // This element's rectangle (x, y = bottom-left corner; y up) inside the parent's.
  RectF rectIn(const RectF& parent) const;
};

// The rectangle of a UI object in UI units given its parent's: its UIRect (or the parent's whole rectangle),
// moved by its local position and scaled about its pivot by its local scale.
RectF uiChildRect(const GameObject& o, const RectF& parent);

// The object's rectangle in canvas pixels (origin top left, y down) for an output of w x h pixels; false when the
// object is not under a UICanvas.
bool uiCanvasRect(const GameObject& o, int w, int h, RectF& out, float* scale = nullptr);

}  // namespace ke
