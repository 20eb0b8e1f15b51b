#pragma once
// Soft halos around the bright parts of the picture.
#include "camera/ScreenEffect.hpp"

namespace kestrel {

class BloomEffect : public ScreenEffect {
  KE_COMPONENT(BloomEffect, ScreenEffect)
 public:
  float intensity = 1;
  float radius = 6;  // halo reach in pixels
  static void schema(ke::Schema& s) { KE_FIELDS(s, intensity, radius); }
  void apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget* dst) override;
};

}  // namespace kestrel
