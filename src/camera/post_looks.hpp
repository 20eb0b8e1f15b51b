#pragma once
// Our full-screen looks: glitch (displaced strips, split colour channels, noise blocks), bloom, glow and a colour
// adjustment. Each draws a source image onto the canvas's current output, which the caller has bound and cleared.
#include <array>
#include <cstdint>

#include "engine/render/canvas.hpp"

namespace kestrel::looks {

struct GlitchStrip {
  float y0 = 0, y1 = 0;  // fractions of the height
  float shift = 0;       // horizontal displacement, fraction of the width
};
struct NoiseBlock {
  float x = 0, y = 0, w = 0, h = 0;  // fractions of the screen
  float value = 0;                   // grey level 0..1
};

struct GlitchLook {
  static constexpr int kStrips = 16;
  static constexpr int kMaxNoise = 48;
  std::array<GlitchStrip, kStrips> strips{};
  std::array<NoiseBlock, kMaxNoise> noise{};
  int noiseCount = 0;
  float split = 0;  // red goes left and blue right by this fraction of the width
};

// The pattern for a clock value and a strength. The pattern holds still between ticks (a dozen per second) so the
// picture jumps rather than swims; strength 0 leaves every strip in place, with no split and no noise.
void glitchLook(float timeX, float glitch, GlitchLook& out);

void drawGlitch(ke::Canvas& c, SDL_Texture* src, int w, int h, const GlitchLook& look);
void drawCopy(ke::Canvas& c, SDL_Texture* src, int w, int h);
// Source plus soft additive halos around its bright parts.
void drawBloom(ke::Canvas& c, SDL_Texture* src, int w, int h, float intensity, float radiusPx);
// Source plus one wide, faint, slightly enlarged additive copy.
void drawGlow(ke::Canvas& c, SDL_Texture* src, int w, int h, float strength, ke::Color tint);
// Brightness scales the picture, contrast pulls it away from mid grey, low saturation washes it toward grey.
void drawColourAdjust(ke::Canvas& c, SDL_Texture* src, int w, int h, float brightness, float contrast, float saturation);

}  // namespace kestrel::looks
