#include "engine/render/texture_cache.hpp"

#include "engine/render/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

namespace {


uint32_t alphaPixel(float a) {
  a = a < 0 ? 0 : (a > 1 ? 1 : a);
  return (uint32_t(a * 255.0f + 0.5f) << 24) | 0x00ffffffu;
}

uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return float(hash32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 0xffffff) / float(0xffffff);
}

// Periodic value noise: wraps every `period` lattice cells so the tile repeats seamlessly.
float valueNoise(float x, float y, int period, uint32_t seed) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Rectangles (texture fractions) covering every pixel with some alpha: cells of kCell pixels, merged along rows,
// then runs of the same span in consecutive rows merged into one. None, with false, when more than 40 % of the
// cells hold something (drawing the texture whole is cheaper then).
constexpr int kCell = 4;
bool occupiedRects(const std::vector<uint32_t>& px, int n, std::vector<RectF>& out) {
  const int cells = (n + kCell - 1) / kCell;
  struct Run {
    int x0, x1, y0, y1;  // cells, half-open
  };
  std::vector<Run> runs, open, next;
  int used = 0;
  for (int cy = 0; cy < cells; ++cy) {
    next.clear();
    int runStart = -1;
    for (int cx = 0; cx <= cells; ++cx) {
      bool any = false;
      for (int y = cy * kCell; cx < cells && y < std::min(n, (cy + 1) * kCell) && !any; ++y)
        for (int x = cx * kCell; x < std::min(n, (cx + 1) * kCell); ++x)
          if (px[size_t(y) * size_t(n) + size_t(x)] >> 24) {
            any = true;
            break;
          }
      if (any) {
        ++used;
        if (runStart < 0) runStart = cx;
      } else if (runStart >= 0) {
        Run r{runStart, cx, cy, cy + 1};
        for (Run& o : open)
          if (o.x0 == r.x0 && o.x1 == r.x1) {
            r.y0 = o.y0;
            o.x0 = o.x1 = -1;  // continued below
          }
        next.push_back(r);
        runStart = -1;
      }
    }
    for (const Run& o : open)
      if (o.x0 >= 0) runs.push_back(o);
    open.swap(next);
  }
  for (const Run& o : open) runs.push_back(o);
  out.clear();
  if (used * 5 > cells * cells * 2) return false;
  const float k = float(kCell) / float(n);
  for (const Run& r : runs)
    out.push_back({float(r.x0) * k, float(r.y0) * k, float(std::min(n, r.x1 * kCell) - r.x0 * kCell) / float(n),
                   float(std::min(n, r.y1 * kCell) - r.y0 * kCell) / float(n)});
  return true;
}

}  // namespace

std::vector<uint32_t> generateTexturePixels(const TextureRecipe& r) {
  const int n = std::clamp(r.size, 1, 2048);
  std::vector<uint32_t> px(size_t(n) * size_t(n), 0x00ffffffu);
  const float half = float(n) * 0.5f;
  auto at = [&](int x, int y) -> uint32_t& { return px[size_t(y) * size_t(n) + size_t(x)]; };

  switch (r.kind) {
    case TextureRecipe::Kind::GlowDisc: {
      const float k = std::max(r.param, 0.1f);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
          float d = std::sqrt(dx * dx + dy * dy);
          float a = d < 1 ? std::exp(-d * d * k) * std::min(1.0f, (1 - d) * 4) : 0;
          at(x, y) = alphaPixel(a);
        }
      break;
    }
    case TextureRecipe::Kind::Ring: {
      const float t = std::clamp(r.param, 0.02f, 1.0f);
      const float mid = 1 - t * 0.5f - 2.0f / float(n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
          float d = std::sqrt(dx * dx + dy * dy);
          float e = std::fabs(d - mid) / (t * 0.5f);
          at(x, y) = alphaPixel(e < 1 ? (1 - e * e) * (1 - e * e) : 0);
        }
      break;
    }
    case TextureRecipe::Kind::Noise: {
      const int cells = std::max(1, int(r.param));
      const float contrast = std::max(r.param2, 0.01f);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          float u = float(x) / float(n) * float(cells), v = float(y) / float(n) * float(cells);
          float s = 0, amp = 0.5f, norm = 0;
          int period = cells;
          for (int o = 0; o < 4; ++o) {
            s += valueNoise(u, v, period, r.seed + uint32_t(o) * 977u) * amp;
            norm += amp;
            amp *= 0.5f;
            u *= 2;
            v *= 2;
            period *= 2;
          }
          s /= norm;
          at(x, y) = alphaPixel(std::pow(s, 1.0f / contrast));
        }
      break;
    }
    case TextureRecipe::Kind::Stripes: {
      const float count = std::max(1.0f, std::round(r.param));
      const float duty = std::clamp(r.param2, 0.05f, 0.95f);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          // Diagonal phase that repeats across the tile's width and height alike.
          float ph = (float(x) + float(y)) / float(n) * count;
          ph -= std::floor(ph);
          float edge = 1.5f * count / float(n);  // about one pixel of soft edge
          float a = std::clamp((duty - ph) / edge + 0.5f, 0.0f, 1.0f) * std::clamp(ph / edge + 0.5f, 0.0f, 1.0f);
          at(x, y) = alphaPixel(a);
        }
      break;
    }
    case TextureRecipe::Kind::Grid: {
      const int cells = std::max(1, int(r.param));
      const float lw = std::max(r.param2, 0.5f);
      const float cell = float(n) / float(cells);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          float fx = std::fmod(float(x) + 0.5f, cell), fy = std::fmod(float(y) + 0.5f, cell);
          float dx = std::min(fx, cell - fx), dy = std::min(fy, cell - fy);
          float d = std::min(dx, dy);
          at(x, y) = alphaPixel(std::clamp(1 - (d - lw * 0.5f), 0.0f, 1.0f));
        }
      break;
    }
    case TextureRecipe::Kind::StarField: {
      const int stars = std::max(1, int(r.param * float(n) * float(n) / 10000.0f));
      for (int s = 0; s < stars; ++s) {
        uint32_t h = hash32(r.seed * 2654435761u + uint32_t(s) * 40503u);
        float cx = float(h & 0xffff) / 65536.0f * float(n);
        float cy = float((h >> 16) & 0xffff) / 65536.0f * float(n);
        uint32_t h2 = hash32(h);
        float bright = 0.35f + 0.65f * float(h2 & 0xff) / 255.0f;
        float rad = (h2 >> 8) % 11 == 0 ? 2.2f : ((h2 >> 8) % 3 == 0 ? 1.3f : 0.8f);
        int r0 = int(std::ceil(rad + 1));
        for (int oy = -r0; oy <= r0; ++oy)
          for (int ox = -r0; ox <= r0; ++ox) {
            int ix = int(std::floor(cx)) + ox, iy = int(std::floor(cy)) + oy;
            float dx = float(ix) + 0.5f - cx, dy = float(iy) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / rad;
            if (d >= 1) continue;
            float a = bright * (1 - d) * (1 - d);
            // Wrap so stars near an edge continue on the opposite side of the tile.
            uint32_t& p = at(((ix % n) + n) % n, ((iy % n) + n) % n);
            float old = float(p >> 24) / 255.0f;
            p = alphaPixel(std::max(old, a));
          }
      }
      break;
    }
  }
  return px;
}

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (Entry& e : entries_) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    for (Entry::Tint& t : e.tints) {
      if (t.tex) SDL_DestroyTexture(t.tex);
      if (t.flat) SDL_DestroyTexture(t.flat);
    }
  }
  entries_.clear();
}

SDL_Texture* TextureCache::tinted(SDL_Texture* tex, SDL_Color tint, bool now) {
  if (!tex || !renderer_) return nullptr;
  const uint32_t rgba = (uint32_t(tint.r) << 24) | (uint32_t(tint.g) << 16) | (uint32_t(tint.b) << 8) | tint.a;
  for (Entry& e : entries_) {
    if (e.tex != tex) continue;
    for (const Entry::Tint& t : e.tints)
      if (t.rgba == rgba) return t.tex;
    e.asked = e.askedRgba == rgba ? e.asked + 1 : 1;
    e.askedRgba = rgba;
    if ((e.asked < 3 && !now) || e.soft.px.empty()) return nullptr;
    constexpr size_t kTintsKept = 4;
    if (e.tints.size() >= kTintsKept) {
      SDL_DestroyTexture(e.tints.front().tex);
      if (e.tints.front().flat) SDL_DestroyTexture(e.tints.front().flat);
      e.tints.erase(e.tints.begin());
    }
    const int n = std::clamp(e.recipe.size, 1, 2048);
    const std::vector<uint32_t>& base = e.soft.px;
    std::vector<uint32_t> px(base.size());
    const uint32_t rgb = rgba >> 8;
    for (size_t i = 0; i < px.size(); ++i) px[i] = (((base[i] >> 24) * tint.a / 255u) << 24) | rgb;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
    SDL_BlendMode bm = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &bm);
    SDL_SetTextureBlendMode(t, bm);
    SDL_ScaleMode sm = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(tex, &sm);
    SDL_SetTextureScaleMode(t, sm);
    e.tints.push_back({rgba, t, {}});
    e.tints.back().soft.assign(std::move(px), n, n);
    return t;
  }
  return nullptr;
}

SDL_Texture* TextureCache::get(const TextureRecipe& r) {
  for (const Entry& e : entries_)
    if (e.recipe == r) return e.tex;
  std::vector<uint32_t> px = generateTexturePixels(r);
  const int n = std::clamp(r.size, 1, 2048);
  SDL_Texture* t = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n) : nullptr;
  if (t) {
    SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  Entry e{r, t};
  e.sparse = occupiedRects(px, n, e.occupied);
  e.soft.assign(std::move(px), n, n);
  entries_.push_back(std::move(e));
  return t;
}

const SoftImage* TextureCache::soft(SDL_Texture* tex) const {
  if (!tex) return nullptr;
  for (const Entry& e : entries_) {
    if (e.tex == tex) return &e.soft;
    for (const Entry::Tint& t : e.tints) {
      if (t.tex == tex) return &t.soft;
      if (t.flat == tex) return &t.flatSoft;
    }
  }
  return nullptr;
}

SDL_Texture* TextureCache::flattened(SDL_Texture* tinted, SDL_Color ground, bool additive) {
  if (!tinted || !renderer_ || ground.a != 255) return nullptr;
  const uint32_t g = (uint32_t(ground.r) << 16) | (uint32_t(ground.g) << 8) | ground.b | 0xff000000u;
  for (Entry& e : entries_)
    for (Entry::Tint& t : e.tints) {
      if (t.tex != tinted) continue;
      if (t.soft.empty()) return nullptr;
      if (t.dense < 0) {
        size_t shown = 0;
        for (uint32_t span : additive ? t.soft.lit : t.soft.spans) shown += (span >> 16) - (span & 0xffffu);
        t.dense = shown * 10 >= size_t(t.soft.w) * size_t(t.soft.h) * 7 ? 1 : 0;
      }
      if (!t.dense) return nullptr;
      if (t.flat && t.flatGround == g && t.flatAdded == additive) return t.flat;
      // Blended onto the ground by the very copy the canvas would make, so the pixels are the same to the bit.
      SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, t.soft.w, t.soft.h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!ground) return nullptr;
      SDL_FillRect(ground, nullptr, g);
      compositeSoft(ground, t.soft, {0, 0, t.soft.w, t.soft.h}, {0, 0, t.soft.w, t.soft.h},
                    additive ? BlendMode::Add : BlendMode::Alpha, {255, 255, 255, 255});
      SDL_Texture* flat = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ground->w, ground->h);
      if (flat) {
        SDL_UpdateTexture(flat, nullptr, ground->pixels, ground->pitch);
        SDL_SetTextureBlendMode(flat, SDL_BLENDMODE_NONE);
        SDL_ScaleMode sm = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(tinted, &sm);
        SDL_SetTextureScaleMode(flat, sm);
        if (t.flat) SDL_DestroyTexture(t.flat);
        t.flat = flat;
        t.flatGround = g;
        t.flatAdded = additive;
        t.flatSoft.assignRows(ground->pixels, ground->pitch, ground->w, ground->h);
      }
      SDL_FreeSurface(ground);
      return flat;
    }
  return nullptr;
}

const std::vector<RectF>* TextureCache::occupied(SDL_Texture* tex) const {
  if (!tex) return nullptr;
  for (const Entry& e : entries_)
    if (e.tex == tex) return e.sparse ? &e.occupied : nullptr;
  return nullptr;
}

}  // namespace ke
