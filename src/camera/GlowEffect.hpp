#pragma once
// A wide, faint, tinted light over the whole picture.
#include "camera/ScreenEffect.hpp"

namespace kestrel {

class GlowEffect : public ScreenEffect {
  KE_COMPONENT(GlowEffect, ScreenEffect)
 public:
  float strength = 0.6f;
  ke::Color color{0.6f, 0.85f, 1, 1};
  static void schema(ke::Schema& s) { KE_FIELDS(s, strength, color); }
  void apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget* dst) override;
};

}  // namespace kestrel
