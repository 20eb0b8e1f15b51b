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

 private:
  const SpriteShape* shape_ = nullptr;
  std::string shapeFor_;
  PictureCache panel_;  // a large rounded panel, kept as a picture while it stands still
};

}  // namespace ke
