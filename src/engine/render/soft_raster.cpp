/*
 * Fills indexed triangles row by row into a 32-bit pixel buffer. Each triangle has its corners
 * snapped, is dropped when it lies outside the window or has no area, and is cut to the rows it
 * covers; on each row the two edges crossed bound a span. That span takes the cheapest loop that
 * gives the right pixels: a plain write, one colour blended, or colours stepped across.
 */
#include "engine/render/soft_raster.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

namespace {

// Exactly t / 255 rounded down for a product of two bytes: 65025 gives (65025 + 1 + 254) >> 8 =
// 255, so full times full stays full.
inline uint32_t div255(uint32_t t) { return (t + 1 + (t >> 8)) >> 8; }

inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Blend rounds both its terms down, so their sum cannot pass 255 and carry into the next channel;
// Add has no such bound and clamps. Add and Mod keep the destination's alpha.
inline uint32_t blendPixel(uint32_t d, uint32_t a, uint32_t r, uint32_t g, uint32_t b, SDL_BlendMode mode) {
  const uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
  switch (mode) {
    case SDL_BLENDMODE_BLEND: {
      const uint32_t k = 255 - a;
      return pack(a + div255(da * k), div255(r * a) + div255(dr * k), div255(g * a) + div255(dg * k),
                  div255(b * a) + div255(db * k));
    }
    case SDL_BLENDMODE_ADD:
      return pack(da, std::min(255u, div255(r * a) + dr), std::min(255u, div255(g * a) + dg),
                  std::min(255u, div255(b * a) + db));
    case SDL_BLENDMODE_MOD: return pack(da, div255(r * dr), div255(g * dg), div255(b * db));
    default: return pack(a, r, g, b);
  }
}

struct Edge {
  float ax, ay, bx, by;  // a above b (a.y < b.y): the same numbers for both triangles sharing it
  // Half-open, so a level edge is never active and xAt never divides by zero for it.
  bool active(float y) const { return ay <= y && y < by; }
  float xAt(float y) const { return ax + (y - ay) * (bx - ax) / (by - ay); }
};

// Ends are ordered by y, then x, so neighbours walking a shared edge in opposite directions
// compute the very same crossing.
Edge edgeOf(const SDL_FPoint& p, const SDL_FPoint& q) {
  if (p.y < q.y || (p.y == q.y && p.x < q.x)) return {p.x, p.y, q.x, q.y};
  return {q.x, q.y, p.x, p.y};
}

inline uint8_t channel(const SDL_Color& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; }

void triangle(uint32_t* px, int w, int h, int ox, int oy, const SDL_Vertex& v0, const SDL_Vertex& v1,
              const SDL_Vertex& v2, SDL_BlendMode mode) {
  // Corners on whole pixels, cut toward zero, as SDL's software renderer places them: a picture made here looks
  // like the same triangles drawn live.
  const auto snap = [](SDL_FPoint p) { return SDL_FPoint{float(int(p.x)), float(int(p.y))}; };
  const SDL_FPoint p0 = snap(v0.position), p1 = snap(v1.position), p2 = snap(v2.position);
  // Wholly beside the window (a tile of a long wall): nothing to set up.
  if (std::max({p0.x, p1.x, p2.x}) < float(ox) - 1 || std::min({p0.x, p1.x, p2.x}) > float(ox + w) + 1 ||
      std::max({p0.y, p1.y, p2.y}) < float(oy) - 1 || std::min({p0.y, p1.y, p2.y}) > float(oy + h) + 1)
    return;
  const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (!(std::fabs(area) > 1e-9f)) return;
  const float ymin = std::min({p0.y, p1.y, p2.y}), ymax = std::max({p0.y, p1.y, p2.y});
  // Rows whose pixel centre lies in [ymin, ymax).
  const int y0 = std::max(oy, int(std::ceil(ymin - 0.5f))), y1 = std::min(oy + h, int(std::ceil(ymax - 0.5f)));
  if (y0 >= y1) return;
  const Edge edges[3] = {edgeOf(p0, p1), edgeOf(p1, p2), edgeOf(p2, p0)};
  const auto same = [](const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  const bool flat = same(v0.color, v1.color) && same(v1.color, v2.color);
  // Colour planes: value at p0 plus gradients in x and y.
  float c0[4], dx[4], dy[4];
  // Corners (0, 0), (10, 0), (0, 10) with red 0, 100, 0 give area 100, dx 10 and dy 0: red climbs
  // 10 a pixel. Dividing by the signed area makes either winding work.
  for (int k = 0; k < 4; ++k) {
    const float a = channel(v0.color, k), b = channel(v1.color, k), c = channel(v2.color, k);
    c0[k] = a;
    dx[k] = ((b - a) * (p2.y - p0.y) - (c - a) * (p1.y - p0.y)) / area;
    dy[k] = ((c - a) * (p1.x - p0.x) - (b - a) * (p2.x - p0.x)) / area;
  }
  const uint32_t fa = v0.color.a, fr = v0.color.r, fg = v0.color.g, fb = v0.color.b;
  // Blending at alpha 255 keeps nothing of the destination, so it can be a straight fill.
  const bool plain = flat && (mode == SDL_BLENDMODE_NONE || (mode == SDL_BLENDMODE_BLEND && fa == 255));
  const uint32_t plainPixel = pack(fa, fr, fg, fb);
  for (int y = y0; y < y1; ++y) {
    const float py = float(y) + 0.5f;
    float xs[3];
    int n = 0;
    for (const Edge& e : edges)
      if (e.active(py)) xs[n++] = e.xAt(py);
    if (n != 2) continue;
    const float xl = std::min(xs[0], xs[1]), xr = std::max(xs[0], xs[1]);
    // Pixels whose centre lies in [xl, xr).
    const int x0 = std::max(ox, int(std::ceil(xl - 0.5f))), x1 = std::min(ox + w, int(std::ceil(xr - 0.5f)));
    if (x0 >= x1) continue;
    // Shifted back by ox so x stays in picture coordinates: with ox = 64, row[64] is the row's
    // first pixel.
    uint32_t* row = px + size_t(y - oy) * size_t(w) - ox;
    if (plain) {
      std::fill(row + x0, row + x1, plainPixel);
      continue;
    }
    if (flat) {
      // Zero alpha changes nothing in Blend or Add; Mod ignores alpha, and None must still write.
      if (mode != SDL_BLENDMODE_NONE && fa == 0 && mode != SDL_BLENDMODE_MOD) continue;
      for (int x = x0; x < x1; ++x) row[x] = blendPixel(row[x], fa, fr, fg, fb, mode);
      continue;
    }
    float c[4];
    const float ox = float(x0) + 0.5f - p0.x, oy = py - p0.y;
    for (int k = 0; k < 4; ++k) c[k] = c0[k] + dx[k] * ox + dy[k] * oy;
    for (int x = x0; x < x1; ++x) {
      uint32_t q[4];
      for (int k = 0; k < 4; ++k) {
        // Repeated steps gather rounding error; the clamp keeps each channel within a byte, since
        // pack does not mask.
        q[k] = uint32_t(std::clamp(c[k] + 0.5f, 0.0f, 255.0f));
        c[k] += dx[k];
      }
      row[x] = blendPixel(row[x], q[3], q[0], q[1], q[2], mode);
    }
  }
}

}  // namespace

// Triangles are drawn in index order; one or two left-over indices are ignored. Indices are not
// checked against verts.
void rasterTriangles(uint32_t* pixels, int w, int h, const SDL_Vertex* verts, const int* indices, int indexCount,
                     SDL_BlendMode mode, int ox, int oy) {
  if (!pixels || w <= 0 || h <= 0) return;
  for (int i = 0; i + 2 < indexCount; i += 3)
    triangle(pixels, w, h, ox, oy, verts[indices[i]], verts[indices[i + 1]], verts[indices[i + 2]], mode);
}

}  // namespace ke
