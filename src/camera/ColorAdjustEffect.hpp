#pragma once
// Brightness, contrast and saturation of the whole picture.
#include "camera/ScreenEffect.hpp"

namespace kestrel {

class ColorAdjustEffect : public ScreenEffect {
  KE_COMPONENT(ColorAdjustEffect, ScreenEffect)
 public:
  float brightness = 1;
  float contrast = 1;
  float saturation = 1;
  static void schema(ke::Schema& s) {
    KE_FIELDS(s, brightness, contrast, saturation);
  }
  void apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget* dst) override;
};

}  // namespace kestrel
