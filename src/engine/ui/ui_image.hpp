#pragma once
// "Image": a filled rectangle (rounded corners, outline, glow) or a vector sprite fitted into the element.
// fillAmount < 1 fills only the left part (health bars, progress).
#include <string>

#include "engine/render/picture_cache.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace ke {

struct SpriteShape;

class UIImage : public UIGraphic {
  KE_COMPONENT(UIImage, UIGraphic, "Image")
 public:
  std::string sprite;          // empty: a plain rectangle; else a sprite library path or primitive name
  float cornerRadius = 0;      // UI units
  Color outline{0, 0, 0, 0};
  float outlineWidth = 2;      // UI units
  float glow = 0;              // halo around the element, as a fraction of its size
  float fillAmount = 1;

  static void schema(Schema& s) {
    KE_FIELDS(s, sprite, cornerRadius, outline, outlineWidth, glow, fillAmount);
  }
  void drawUI(UIDrawContext& ctx) override;
  // A plain translucent shade over the whole element (no corners, outline, glow or sprite): one a panel over it may
  // fold its middle into. `col` is its colour as drawn.
  bool flatBackdrop(const UIDrawContext& ctx, Color& col) const;
  // The middle this panel fills flat when drawn now from its kept picture (false when it would draw otherwise).
  bool keptMiddle(const UIDrawContext& ctx, RectF& mid) const;

 private:
  // A rounded shape kept as a picture of its rim, its plain middle filled flat.
  struct Rim {
    RectF r, mid, bounds;
    float radius = 0, w = 0;
    Color col, edge;
    bool outlined = false, hollow = false;
    uint64_t digest = 0;
  };
  bool rimOf(const UIDrawContext& ctx, Rim& out) const;

  const SpriteShape* shape_ = nullptr;
  std::string shapeFor_;
  PictureCache panel_;  // a large rounded panel, kept as a picture while it stands still
};

}  // namespace ke
