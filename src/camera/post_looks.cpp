#include "camera/post_looks.hpp"

#include <algorithm>
#include <cmath>

namespace kestrel::looks {

namespace {

// Cheap integer hash to 0..1: the look must repeat exactly for the same clock (replays, screenshots).
float hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return float(h & 0xFFFFFFu) / float(0xFFFFFF);
}

// Passes draw in output pixels and hand the canvas back as they found it.
struct PassScope {
  ke::Canvas& c;
  ke::Affine2 xf;
  ke::BlendMode blend;
  explicit PassScope(ke::Canvas& canvas) : c(canvas), xf(canvas.transform()), blend(canvas.blend()) {
    c.setTransform(ke::Affine2::identity());
  }
  ~PassScope() {
    c.setTransform(xf);
    c.setBlend(blend);
  }
};

}  // namespace

void glitchLook(float timeX, float glitch, GlitchLook& out) {
  float g = std::clamp(glitch, 0.0f, 1.0f);
  uint32_t tick = uint32_t(std::max(0.0f, timeX) * 12.0f);
  // Strips of uneven height covering the screen.
  float edges[GlitchLook::kStrips + 1];
  float total = 0;
  for (int i = 0; i < GlitchLook::kStrips; ++i) {
    edges[i] = total;
    total += 0.3f + hash01(tick, uint32_t(i) * 3u);
  }
  edges[GlitchLook::kStrips] = total;
  for (int i = 0; i < GlitchLook::kStrips; ++i) {
    GlitchStrip& s = out.strips[size_t(i)];
    s.y0 = edges[i] / total;
    s.y1 = edges[i + 1] / total;
    // A stronger glitch tears more strips, and further.
    bool torn = hash01(tick, uint32_t(i) * 3u + 1u) < g;
    s.shift = torn ? (hash01(tick, uint32_t(i) * 3u + 2u) * 2.0f - 1.0f) * 0.12f * g : 0.0f;
  }
  out.split = g * (0.006f + 0.01f * hash01(tick, 999u));
  out.noiseCount = std::min(GlitchLook::kMaxNoise, int(g * float(GlitchLook::kMaxNoise)));
  for (int i = 0; i < out.noiseCount; ++i) {
    NoiseBlock& n = out.noise[size_t(i)];
    uint32_t k = 1000u + uint32_t(i) * 5u;
    n.x = hash01(tick, k);
    n.y = hash01(tick, k + 1);
    n.w = 0.01f + 0.08f * hash01(tick, k + 2);
    n.h = 0.003f + 0.012f * hash01(tick, k + 3);
    n.value = hash01(tick, k + 4);
  }
}

void drawCopy(ke::Canvas& c, SDL_Texture* src, int w, int h) {
  PassScope scope(c);
  c.setBlend(ke::BlendMode::None);
  c.drawTextureRect(src, {0, 0, float(w), float(h)});
}

void drawGlitch(ke::Canvas& c, SDL_Texture* src, int w, int h, const GlitchLook& look) {
  PassScope scope(c);
  const float fw = float(w), fh = float(h);
  // Each colour channel on its own, added onto black, offset sideways: the split fringes.
  const ke::Color channels[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const float channelShift[3] = {-look.split, 0, look.split};
  // The output comes cleared to black (PostEffect::apply): the channels add onto it.
  c.setBlend(ke::BlendMode::Add);
  for (int ch = 0; ch < 3; ++ch)
    for (const GlitchStrip& s : look.strips) {
      ke::RectF uv{0, s.y0, 1, s.y1 - s.y0};
      ke::RectF dst{(s.shift + channelShift[ch]) * fw, s.y0 * fh, fw, (s.y1 - s.y0) * fh};
      c.drawTextureRect(src, dst, channels[ch], &uv);
    }
  c.setBlend(ke::BlendMode::Alpha);
  for (int i = 0; i < look.noiseCount; ++i) {
    const NoiseBlock& n = look.noise[size_t(i)];
    c.fillRect({n.x * fw, n.y * fh, n.w * fw, n.h * fh}, {n.value, n.value, n.value, 0.55f});
  }
}

void drawBloom(ke::Canvas& c, SDL_Texture* src, int w, int h, float intensity, float radiusPx) {
  drawCopy(c, src, w, h);
  PassScope scope(c);
  c.setBlend(ke::BlendMode::Add);
  // Eight offset copies at low strength: a blurred halo that only shows where the picture is bright.
  const float k = std::clamp(intensity, 0.0f, 4.0f) * 0.08f;
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.785398f;
    ke::RectF dst{std::cos(a) * radiusPx, std::sin(a) * radiusPx, float(w), float(h)};
    c.drawTextureRect(src, dst, {k, k, k, 1});
  }
}

void drawGlow(ke::Canvas& c, SDL_Texture* src, int w, int h, float strength, ke::Color tint) {
  drawCopy(c, src, w, h);
  PassScope scope(c);
  c.setBlend(ke::BlendMode::Add);
  const float k = std::clamp(strength, 0.0f, 2.0f) * 0.25f;
  const float grow = 0.03f;
  ke::RectF dst{-float(w) * grow, -float(h) * grow, float(w) * (1 + 2 * grow), float(h) * (1 + 2 * grow)};
  c.drawTextureRect(src, dst, {tint.r * k, tint.g * k, tint.b * k, 1});
}

void drawColourAdjust(ke::Canvas& c, SDL_Texture* src, int w, int h, float brightness, float contrast,
                      float saturation) {
  PassScope scope(c);
  const ke::RectF full{0, 0, float(w), float(h)};
  const float b = std::clamp(brightness, 0.0f, 1.0f);
  const float s = std::clamp(saturation, 0.0f, 1.0f);
  c.clear({0, 0, 0, 1});
  c.setBlend(ke::BlendMode::None);
  if (contrast > 1) {
    // Contrast up: mix in the picture squared, which sinks the darks and keeps the brights.
    const float t = std::clamp(contrast - 1, 0.0f, 1.0f);
    c.drawTextureRect(src, full, {b * t, b * t, b * t, 1});
    c.setBlend(ke::BlendMode::Multiply);
    c.drawTextureRect(src, full);
    c.setBlend(ke::BlendMode::Add);
    c.drawTextureRect(src, full, {b * (1 - t), b * (1 - t), b * (1 - t), 1});
  } else {
    c.drawTextureRect(src, full, {b, b, b, 1});
  }
  if (contrast < 1) {
    // Contrast down: a flat grey veil.
    float lift = 0.5f * (1 - std::max(0.0f, contrast));
    c.setBlend(ke::BlendMode::Alpha);
    c.fillRect(full, {0.5f, 0.5f, 0.5f, lift});
  }
  // Colour modulation cannot mix channels, so desaturation is a wash toward mid grey.
  if (s < 1) {
    c.setBlend(ke::BlendMode::Alpha);
    c.fillRect(full, {0.5f * b, 0.5f * b, 0.5f * b, (1 - s) * 0.5f});
  }
}

}  // namespace kestrel::looks
