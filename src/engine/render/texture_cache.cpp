#include "engine/render/texture_cache.hpp"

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
    for (Entry::Tint& t : e.tints)
      if (t.tex) SDL_DestroyTexture(t.tex);
  }
  entries_.clear();
  jobs_.clear();
}

namespace {
uint32_t packRgba(SDL_Color c) { return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a; }
}  // namespace

SDL_Texture* TextureCache::bakeTint(Entry& e, uint32_t rgba) {
  constexpr size_t kTintsKept = 4;
  if (e.tints.size() >= kTintsKept) {
    if (e.tints.front().tex) SDL_DestroyTexture(e.tints.front().tex);
    e.tints.erase(e.tints.begin());
  }
  const int n = std::clamp(e.recipe.size, 1, 2048);
  const std::vector<uint32_t>& base = e.soft.px;
  std::vector<uint32_t> px(base.size());
  const uint32_t rgb = rgba >> 8, alpha = rgba & 0xffu;
  for (size_t i = 0; i < px.size(); ++i) px[i] = (((base[i] >> 24) * alpha / 255u) << 24) | rgb;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
  SDL_BlendMode bm = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(e.tex, &bm);
  SDL_SetTextureBlendMode(t, bm);
  SDL_ScaleMode sm = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(e.tex, &sm);
  SDL_SetTextureScaleMode(t, sm);
  e.tints.push_back({rgba, t, {}});
  e.tints.back().soft.assign(std::move(px), n, n);
  e.tints.back().soft.findRuns();
  return t;
}

SDL_Texture* TextureCache::tinted(SDL_Texture* tex, SDL_Color tint, bool now) {
  if (!tex || !renderer_) return nullptr;
  const uint32_t rgba = packRgba(tint);
  for (Entry& e : entries_) {
    if (e.tex != tex) continue;
    e.lastUsed = frame_;
    for (const Entry::Tint& t : e.tints)
      if (t.rgba == rgba) return t.tex;
    e.asked = e.askedRgba == rgba ? e.asked + 1 : 1;
    e.askedRgba = rgba;
    if ((e.asked < 3 && !now) || e.soft.px.empty()) return nullptr;
    return bakeTint(e, rgba);
  }
  return nullptr;
}

TextureCache::Entry& TextureCache::add(const TextureRecipe& r, std::vector<uint32_t>&& px) {
  const int n = std::clamp(r.size, 1, 2048);
  SDL_Texture* t = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n) : nullptr;
  if (t) {
    SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  Entry e{r, t};
  e.lastUsed = frame_;
  e.sparse = occupiedRects(px, n, e.occupied);
  e.soft.assign(std::move(px), n, n);
  e.soft.findRuns();
  entries_.push_back(std::move(e));
  return entries_.back();
}

SDL_Texture* TextureCache::find(const TextureRecipe& r) {
  for (Entry& e : entries_)
    if (e.recipe == r) {
      e.lastUsed = frame_;
      return e.tex;
    }
  return nullptr;
}

SDL_Texture* TextureCache::get(const TextureRecipe& r) {
  for (Entry& e : entries_)
    if (e.recipe == r) {
      e.lastUsed = frame_;
      return e.tex;
    }
  std::erase_if(jobs_, [&](const Job& j) { return j.maker.recipe() == r; });
  return add(r, generateTexturePixels(r)).tex;
}

SDL_Texture* TextureCache::getWithin(const TextureRecipe& r, SDL_Color tint) {
  const uint32_t rgba = packRgba(tint);
  auto tintOf = [&](Entry& e) -> SDL_Texture* {
    for (const Entry::Tint& t : e.tints)
      if (t.rgba == rgba) return t.tex;
    return nullptr;
  };
  for (Entry& e : entries_)
    if (e.recipe == r) {
      e.lastUsed = frame_;
      if (!renderer_ || tintOf(e)) return e.tex;
      // Made, but not yet in this colour: baked within the budget too.
      if (budget_ <= 0) return nullptr;
      budget_ -= int64_t(e.soft.px.size()) / 4;
      bakeTint(e, rgba);
      return e.tex;
    }
  if (budget_ <= 0) return nullptr;
  auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.maker.recipe() == r; });
  if (job == jobs_.end()) {
    jobs_.push_back({TextureMaker(r), frame_});
    job = jobs_.end() - 1;
  }
  job->askedAt = frame_;
  const int64_t n = job->maker.size();
  const int64_t before = job->maker.rowsMade();
  job->maker.step(budget_);
  budget_ -= (job->maker.rowsMade() - before) * n;
  if (!job->maker.done()) return nullptr;
  std::vector<uint32_t> px = job->maker.take();
  jobs_.erase(job);
  // The texture, its pixels and their spans: about a quarter of the making again.
  budget_ -= n * n / 4;
  Entry& e = add(r, std::move(px));
  if (!renderer_) return e.tex;
  if (budget_ <= 0) return nullptr;  // the colour next frame
  budget_ -= n * n / 4;
  bakeTint(e, rgba);
  return e.tex;
}

void TextureCache::endFrame() {
  ++frame_;
  budget_ = kFramePixels;
  // Work nobody asked for this frame is dropped (the view zoomed on); textures not drawn for a while go.
  std::erase_if(jobs_, [this](const Job& j) { return frame_ - j.askedAt > 1; });
  std::erase_if(entries_, [this](Entry& e) {
    if (frame_ - e.lastUsed <= kKeepFrames) return false;
    if (e.tex) SDL_DestroyTexture(e.tex);
    for (Entry::Tint& t : e.tints)
      if (t.tex) SDL_DestroyTexture(t.tex);
    return true;
  });
}

size_t TextureCache::bytes() const {
  size_t b = 0;
  for (const Entry& e : entries_) {
    b += e.soft.px.size() * 8;  // the pixels and the texture
    for (const Entry::Tint& t : e.tints) b += t.soft.px.size() * 8;
  }
  for (const Job& j : jobs_) b += size_t(j.maker.size()) * size_t(j.maker.size()) * 4;
  return b;
}

const SoftImage* TextureCache::soft(SDL_Texture* tex) const {
  if (!tex) return nullptr;
  for (const Entry& e : entries_) {
    if (e.tex == tex) return &e.soft;
    for (const Entry::Tint& t : e.tints)
      if (t.tex == tex) return &t.soft;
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
