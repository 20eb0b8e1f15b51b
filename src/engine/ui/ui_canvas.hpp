#pragma once
// "UICanvas": the root of a screen-space UI tree. Layout is in reference pixels (referenceResolution), scaled to
// the screen by blending the width and height ratios (matchWidthOrHeight 0 = by width, 1 = by height).
#include "engine/schema.hpp"

namespace ke {

class UICanvas : public Component {
  KE_COMPONENT(UICanvas, Component)
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  static void schema(Schema& s) {
    KE_FIELDS(s, referenceResolution, matchWidthOrHeight, sortingOrder);
  }
  // Canvas pixels per UI unit on an output of w x h pixels.
  float scaleFactor(int w, int h) const;
};

}  // namespace ke
