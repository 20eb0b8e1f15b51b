#include "app/window_icon.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrel {

namespace {

struct P {
  float x, y;
};

// Inside a polygon (even-odd), coordinates in 0..1 with y down.
bool inside(const P* poly, int n, float x, float y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++)
    if ((poly[i].y > y) != (poly[j].y > y) &&
        x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

float distToSegment(P p, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// The craft seen from above, nose to the upper right, as the game draws its default hull.
constexpr std::array<P, 4> kCraft = {P{0.80f, 0.22f}, P{0.20f, 0.44f}, P{0.40f, 0.60f}, P{0.56f, 0.80f}};

struct Rgba {
  float r, g, b, a;
};

Rgba over(Rgba top, Rgba under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  return {(top.r * top.a + under.r * under.a * (1 - top.a)) / a, (top.g * top.a + under.g * under.a * (1 - top.a)) / a,
          (top.b * top.a + under.b * under.a * (1 - top.a)) / a, a};
}

// The colour at one point of the picture (0..1, y down).
Rgba shade(float x, float y) {
  // A rounded tile, navy, with a faint cyan rim.
  const float r = 0.2f, m = 0.03f;
  const float cx = std::clamp(x, m + r, 1 - m - r), cy = std::clamp(y, m + r, 1 - m - r);
  const float d = std::hypot(x - cx, y - cy) - r;  // < 0 inside the tile
  if (d > 0) return {0, 0, 0, 0};
  Rgba c{0.03f, 0.05f, 0.13f, 1};
  if (d > -0.025f) c = over({0.3f, 0.95f, 1, 0.6f}, c);
  // The craft's glow, then its body and its bright outline.
  float edge = 1e9f;
  for (size_t i = 0; i < kCraft.size(); ++i) edge = std::min(edge, distToSegment({x, y}, kCraft[i], kCraft[(i + 1) % kCraft.size()]));
  const bool body = inside(kCraft.data(), int(kCraft.size()), x, y);
  c = over({0.2f, 0.9f, 1, 0.35f * std::exp(-edge * 14)}, c);
  if (body) c = over({0.04f, 0.3f, 0.42f, 1}, c);
  if (edge < 0.025f) c = over({0.55f, 1, 1, 1}, c);
  // The engine's flame at the tail.
  if (std::hypot(x - 0.355f, y - 0.645f) < 0.045f) c = over({1, 0.9f, 0.35f, 1}, c);
  return c;
}

}  // namespace

SDL_Surface* drawWindowIcon(int size) {
  size = std::clamp(size, 8, 1024);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  constexpr int kSub = 4;  // 4x4 samples a pixel: smooth edges at every size
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const Rgba c = shade((float(x) + (float(sx) + 0.5f) / kSub) / float(size),
                               (float(y) + (float(sy) + 0.5f) / kSub) / float(size));
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      Uint8* p = px + y * s->pitch + x * 4;
      const float n = float(kSub * kSub);
      p[0] = Uint8(std::lround(255 * (a > 0 ? r / a : 0)));
      p[1] = Uint8(std::lround(255 * (a > 0 ? g / a : 0)));
      p[2] = Uint8(std::lround(255 * (a > 0 ? b / a : 0)));
      p[3] = Uint8(std::lround(255 * a / n));
    }
  return s;
}

bool writeWindowIcon(const std::filesystem::path& file, int size, std::string& error) {
  SDL_Surface* s = drawWindowIcon(size);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  if (!ok) error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace kestrel
