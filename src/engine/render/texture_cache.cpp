#include "engine/render/texture_cache.hpp"

#include "engine/render/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

namespace {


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
