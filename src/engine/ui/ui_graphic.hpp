#pragma once
// Base of the UI's visible elements (Image, Text, Slider): a colour, and whether touches stop on it.
#include "engine/render/affine.hpp"
#include "engine/schema.hpp"

namespace ke {

struct DrawContext;

struct UIDrawContext {
  DrawContext& dc;
  RectF rect;         // canvas pixels, origin top left
  float scale = 1;    // canvas pixels per UI unit
  Color tint{1, 1, 1, 1};  // from an enclosing button's state (pressed, not interactable)
  // A shade and the panel over it folded into one pass over the panel's middle: the shade leaves `hole` out and
  // the panel blends `under` (the shade's colour) into its middle.
  RectF hole{0, 0, 0, 0};
  Color under{0, 0, 0, 0};
};

class UIGraphic : public Component {
  KE_COMPONENT(UIGraphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  static void schema(Schema& s) { KE_FIELDS(s, color, raycastTarget); }
  virtual void drawUI(UIDrawContext& ctx) = 0;
};

inline Color tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace ke
