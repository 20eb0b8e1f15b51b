/*
 * Makes square textures from recipes and keeps each with its pixels on the CPU, plus copies baked
 * in a colour and copies of those flattened onto an opaque ground. get makes a texture at once,
 * while getWithin spreads making and tinting over several frames, paid for from budget_. endFrame
 * must run once a frame: it refills that budget, drops jobs no longer asked for and evicts entries
 * that are released or long unused. Texture pointers handed out belong to the cache and die with
 * their entry, or earlier when a tint or flat copy is replaced.
 */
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
// `open` holds the runs that reached the previous row of cells and `next` those of the current
// row; a run moves to `runs` once no run of the same span continues it.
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
    // Goes one step past the last cell, where `any` stays false, so a run touching the right edge
    // is closed too.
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
            // The new run takes over the start row of the one above, which is then marked so that
            // it is not also output as finished.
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
  // Compared in integers: 64 pixels give 16 * 16 = 256 cells, so up to 102 used cells pass (510 <=
  // 512) and 103 do not.
  if (used * 5 > cells * cells * 2) return false;
  const float k = float(kCell) / float(n);
  // Cells at the far edge may stick out of the texture and are clipped: with n = 10 the last cell
  // covers pixels 8 to 10, a width of 0.2.
  for (const Run& r : runs)
    out.push_back({float(r.x0) * k, float(r.y0) * k, float(std::min(n, r.x1 * kCell) - r.x0 * kCell) / float(n),
                   float(std::min(n, r.y1 * kCell) - r.y0 * kCell) / float(n)});
  return true;
}

}  // namespace

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (Entry& e : entries_) {
    dropLines(e);
    if (e.tex) SDL_DestroyTexture(e.tex);
    for (Entry::Tint& t : e.tints) {
      if (t.tex) SDL_DestroyTexture(t.tex);
      if (t.flat) SDL_DestroyTexture(t.flat);
      if (t.makingTex) SDL_DestroyTexture(t.makingTex);
    }
  }
  for (Entry& e : entries_) dropTintWork(e);
  entries_.clear();
  for (Job& j : jobs_)
    if (j.tex) SDL_DestroyTexture(j.tex);
  jobs_.clear();
}

// Abandons a half-baked tint; finished ones in e.tints are not touched.
void TextureCache::dropTintWork(Entry& e) {
  if (e.tintTex) SDL_DestroyTexture(e.tintTex);
  e.tintTex = nullptr;
  e.tintMaking = {};
  e.tintRows = 0;
}

namespace {
// Red is in the top byte and alpha in the lowest, so opaque (255, 128, 0) gives 0xff8000ff.
// Shifting right by 8 leaves the colour as an ARGB pixel holds it.
uint32_t packRgba(SDL_Color c) { return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a; }
}  // namespace

// A negative row count bakes all that is left in one call; a finished tint is always the last in
// e.tints.
SDL_Texture* TextureCache::bakeTint(Entry& e, uint32_t rgba) { return bakeTintRows(e, rgba, -1) ? e.tints.back().tex : nullptr; }

// Bakes up to `rows` more rows and returns true only in the call that completes the tint; false
// means either unfinished or failed. Progress is kept in the entry between calls, for one colour
// at a time: asking for another discards the unfinished one.
bool TextureCache::bakeTintRows(Entry& e, uint32_t rgba, int rows) {
  const int n = std::clamp(e.recipe.size, 1, 2048);
  if (e.soft.px.size() != size_t(n) * size_t(n)) return false;
  if (e.tintRgba != rgba || e.tintMaking.empty()) {
    dropTintWork(e);
    e.tintRgba = rgba;
    e.tintMaking.resize(e.soft.px.size());
    e.tintTex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
    if (!e.tintTex) {
      dropTintWork(e);
      return false;
    }
  }
  const int y0 = e.tintRows, y1 = rows < 0 ? n : std::min(n, y0 + rows);
  const uint32_t* base = e.soft.px.data();
  uint32_t* px = e.tintMaking.data();
  const uint32_t rgb = rgba >> 8, alpha = rgba & 0xffu;
  // Only the alpha of the base pixel is read, and the tint supplies the colour. Alphas multiply:
  // 128 under a tint alpha of 128 gives 128 * 128 / 255 = 64.
  for (size_t i = size_t(y0) * size_t(n); i < size_t(y1) * size_t(n); ++i) px[i] = (((base[i] >> 24) * alpha / 255u) << 24) | rgb;
  if (y1 > y0) {
    const SDL_Rect rect{0, y0, n, y1 - y0};
    SDL_UpdateTexture(e.tintTex, &rect, px + size_t(y0) * size_t(n), n * 4);
  }
  e.tintRows = y1;
  if (y1 < n) return false;
  constexpr size_t kTintsKept = 4;
  // The tint made earliest makes room, however recently it was drawn, and pointers to its textures
  // end here.
  if (e.tints.size() >= kTintsKept) {
    if (e.tints.front().tex) SDL_DestroyTexture(e.tints.front().tex);
    if (e.tints.front().flat) SDL_DestroyTexture(e.tints.front().flat);
    if (e.tints.front().makingTex) SDL_DestroyTexture(e.tints.front().makingTex);
    e.tints.erase(e.tints.begin());
  }
  SDL_Texture* t = e.tintTex;
  // The copy takes over the base texture's blend and scale modes, so drawing it in the base's
  // place changes neither.
  SDL_BlendMode bm = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(e.tex, &bm);
  SDL_SetTextureBlendMode(t, bm);
  SDL_ScaleMode sm = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(e.tex, &sm);
  SDL_SetTextureScaleMode(t, sm);
  Entry::Tint& made = e.tints.emplace_back();
  made.rgba = rgba;
  made.tex = t;
  e.tints.back().soft.assign(std::move(e.tintMaking), n, n);
  e.tints.back().soft.findRuns();
  // The texture now belongs to the finished tint; clearing the pointer keeps dropTintWork from
  // destroying it.
  e.tintTex = nullptr;
  e.tintMaking = {};
  e.tintRows = 0;
  return true;
}

// Finds the copy of a base texture baked in this colour, or null while there is none. A colour is
// baked at its third request in a row, so one that changes every frame never costs a bake: red,
// red, blue, red starts counting red at 1 again. `now` skips the wait.
SDL_Texture* TextureCache::tinted(SDL_Texture* tex, SDL_Color tint, bool now) {
  if (!tex || !renderer_) return nullptr;
  const uint32_t rgba = packRgba(tint);
  for (Entry& e : entries_) {
    if (e.tex != tex) continue;
    e.lastUsed = frame_, e.askSeq = ++asks_;
    for (const Entry::Tint& t : e.tints)
      if (t.rgba == rgba) return t.tex;
    e.asked = e.askedRgba == rgba ? e.asked + 1 : 1;
    e.askedRgba = rgba;
    if ((e.asked < 3 && !now) || e.soft.px.empty()) return nullptr;
    return bakeTint(e, rgba);
  }
  return nullptr;
}

// Stores a finished picture and takes ownership of `made`, or uploads a texture from `px` when
// there is none. Without a renderer the entry holds CPU pixels only. `px` must hold n * n pixels
// for the clamped size.
TextureCache::Entry& TextureCache::add(const TextureRecipe& r, std::vector<uint32_t>&& px, SDL_Texture* made) {
  const int n = std::clamp(r.size, 1, 2048);
  SDL_Texture* t = made;
  if (!t && renderer_) {
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
    if (t) SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
  }
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  Entry e;
  e.recipe = r;
  e.tex = t;
  e.lastUsed = frame_, e.askSeq = ++asks_;
  // Must come before the pixels are moved into e.soft on the next line.
  e.sparse = occupiedRects(px, n, e.occupied);
  e.soft.assign(std::move(px), n, n);
  e.soft.findRuns();
  entries_.push_back(std::move(e));
  return entries_.back();
}

// Looks up without making anything; a hit still counts as use and postpones eviction.
SDL_Texture* TextureCache::find(const TextureRecipe& r) {
  for (Entry& e : entries_)
    if (e.recipe == r) {
      e.lastUsed = frame_, e.askSeq = ++asks_;
      return e.tex;
    }
  return nullptr;
}

SDL_Texture* TextureCache::get(const TextureRecipe& r) {
  for (Entry& e : entries_)
    if (e.recipe == r) {
      e.lastUsed = frame_, e.askSeq = ++asks_;
      return e.tex;
    }
  // The picture is made whole below, so a part-made job for the same recipe is dropped along with
  // its texture.
  std::erase_if(jobs_, [&](const Job& j) {
    if (!(j.maker.recipe() == r)) return false;
    if (j.tex) SDL_DestroyTexture(j.tex);
    return true;
  });
  return add(r, generateTexturePixels(r)).tex;
}

// Returns the base texture only once both it and its copy in `tint` are ready; null means to ask
// again in a later frame. Each call goes on from where the last stopped: first the rows of the
// picture, then those of the tint. Without a renderer no texture exists, so the result is null
// even when the pixels are done.
SDL_Texture* TextureCache::getWithin(const TextureRecipe& r, SDL_Color tint) {
  const uint32_t rgba = packRgba(tint);
  auto tintOf = [&](Entry& e) -> SDL_Texture* {
    for (const Entry::Tint& t : e.tints)
      if (t.rgba == rgba) return t.tex;
    return nullptr;
  };
  // The colour is baked a share of rows a frame too, counted at a quarter of making them.
  auto bake = [&](Entry& e) -> SDL_Texture* {
    if (budget_ <= 0) return nullptr;
    const int64_t n = std::max(1, e.recipe.size);
    // Four tinted pixels cost one unit: a budget of 1000 at n = 100 allows 40 rows and is used up
    // by them. At least one row is baked, so a small remainder still makes progress and may take
    // the budget below zero.
    const int rows = int(std::max<int64_t>(1, budget_ * 4 / n));
    budget_ -= int64_t(rows) * n / 4;
    return bakeTintRows(e, rgba, rows) ? e.tex : nullptr;
  };
  for (Entry& e : entries_)
    if (e.recipe == r) {
      e.lastUsed = frame_, e.askSeq = ++asks_;
      if (!renderer_ || tintOf(e)) return e.tex;
      // Made, but not yet in this colour.
      return bake(e);
    }
  if (budget_ <= 0) return nullptr;
  auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.maker.recipe() == r; });
  if (job == jobs_.end()) {
    jobs_.push_back({TextureMaker(r), frame_});
    job = jobs_.end() - 1;
    const int n = job->maker.size();
    if (renderer_) job->tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
  }
  job->askedAt = frame_;
  const int64_t n = job->maker.size();
  const int64_t before = job->maker.rowsMade();
  job->maker.step(budget_);
  // Charged by the rows the step really made, not by what it was offered.
  budget_ -= (job->maker.rowsMade() - before) * n;
  // Rows go into the texture as they are made: no frame copies the whole picture.
  if (job->tex && job->maker.rowsMade() > job->uploaded) {
    const SDL_Rect rect{0, job->uploaded, int(n), job->maker.rowsMade() - job->uploaded};
    SDL_UpdateTexture(job->tex, &rect, job->maker.pixels() + size_t(job->uploaded) * size_t(n), int(n) * 4);
    job->uploaded = job->maker.rowsMade();
  }
  if (!job->maker.done()) return nullptr;
  // Pixels and texture are taken out before the job is erased; add then becomes the owner of both.
  std::vector<uint32_t> px = job->maker.take();
  SDL_Texture* made = job->tex;
  jobs_.erase(job);
  // Its pixels' spans and runs: about a quarter of the making again.
  budget_ -= n * n / 4;
  Entry& e = add(r, std::move(px), made);
  if (!renderer_) return e.tex;
  return bake(e);
}

// Marks the entry for removal at the next endFrame. The stamp comes from the same counter as
// askSeq, so a later request outranks it: released at 8 and asked for at 9, the entry stays.
void TextureCache::release(const TextureRecipe& r) {
  for (Entry& e : entries_)
    if (e.recipe == r) e.releaseSeq = ++asks_;
}

void TextureCache::endFrame() {
  // Counted up first, so a job asked for in the frame just ended has an age of 1 and is kept,
  // while one with an age of 2 is dropped.
  ++frame_;
  budget_ = kFramePixels;
  // Work nobody asked for this frame is dropped (the view zoomed on); textures not drawn for a while go.
  std::erase_if(jobs_, [this](const Job& j) {
    if (frame_ - j.askedAt <= 1) return false;
    if (j.tex) SDL_DestroyTexture(j.tex);
    return true;
  });
  std::erase_if(entries_, [this](Entry& e) {
    if (frame_ - e.lastUsed <= kKeepFrames && e.releaseSeq < e.askSeq) return false;
    dropLines(e);
    if (e.tex) SDL_DestroyTexture(e.tex);
    for (Entry::Tint& t : e.tints) {
      if (t.tex) SDL_DestroyTexture(t.tex);
      if (t.flat) SDL_DestroyTexture(t.flat);
      if (t.makingTex) SDL_DestroyTexture(t.makingTex);
    }
    dropTintWork(e);
    return true;
  });
}

// An estimate from pixel counts: four bytes on the CPU and four in the texture make 512 KiB for a
// plain entry of 256 by 256.
size_t TextureCache::bytes() const {
  size_t b = 0;
  for (const Entry& e : entries_) {
    b += e.soft.px.size() * 8;  // the pixels and the texture
    for (const Entry::Tint& t : e.tints) b += (t.soft.px.size() + t.flatSoft.px.size()) * 8 + t.flatMaking.size() * 4;
  }
  for (const Job& j : jobs_) b += size_t(j.maker.size()) * size_t(j.maker.size()) * 4;
  return b;
}

// Maps a base, tinted or flattened texture back to its CPU pixels; null for a texture that is none
// of these.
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

// Tells whether a baked tint covers at least 70 % of its area, 7000 pixels of 100 by 100. The
// count is made once and its outcome kept in t.dense.
bool TextureCache::flattens(SDL_Texture* tinted, bool additive) {
  for (Entry& e : entries_)
    for (Entry::Tint& t : e.tints) {
      if (t.tex != tinted) continue;
      if (t.soft.empty()) return false;
      if (t.dense < 0) {
        size_t shown = 0;
        // A span packs its end in the high 16 bits and its start in the low 16: 0x00500010 runs
        // from 16 to 80, which is 64 pixels.
        for (uint32_t span : additive ? t.soft.lit : t.soft.spans) shown += (span >> 16) - (span & 0xffffu);
        t.dense = shown * 10 >= size_t(t.soft.w) * size_t(t.soft.h) * 7 ? 1 : 0;
      }
      return t.dense != 0;
    }
  return false;
}

// Gives a copy of a baked tint already blended onto one solid colour, so it can be drawn with no
// blending. The ground must be opaque because the copy replaces what lies beneath. Null is
// returned until all rows are done, unless `now` asks for them in one go. A tint keeps one
// finished ground; work on another leaves it usable until the new one is complete.
SDL_Texture* TextureCache::flattened(SDL_Texture* tinted, SDL_Color ground, bool additive, bool now) {
  if (!tinted || !renderer_ || ground.a != 255 || !flattens(tinted, additive)) return nullptr;
  const uint32_t g = (uint32_t(ground.r) << 16) | (uint32_t(ground.g) << 8) | ground.b | 0xff000000u;
  for (Entry& e : entries_)
    for (Entry::Tint& t : e.tints) {
      if (t.tex != tinted) continue;
      if (t.flat && t.flatGround == g && t.flatAdded == additive) return t.flat;
      const int w = t.soft.w, h = t.soft.h;
      if (t.flatMaking.empty() || t.makingGround != g || t.makingAdded != additive) {
        if (t.makingTex) SDL_DestroyTexture(t.makingTex);
        t.makingTex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t.makingTex) return nullptr;
        // Every pixel starts as plain ground, and the rows are then blended over it in place.
        t.flatMaking.assign(size_t(w) * size_t(h), g);
        t.flatRows = 0;
        t.makingGround = g;
        t.makingAdded = additive;
      }
      // Blended onto the ground by the very copy the canvas would make, so the pixels are the same to the bit: a
      // plain add or blend a pixel, counted at a quarter of making them.
      int rows = h - t.flatRows;
      if (!now) {
        if (budget_ <= 0) return nullptr;
        // Limited to the rows left: a budget of 500 at width 200 allows 10 rows, which cost 10 *
        // 200 / 4 = 500.
        rows = int(std::min<int64_t>(rows, std::max<int64_t>(1, budget_ * 4 / std::max(w, 1))));
        budget_ -= int64_t(rows) * w / 4;
      }
      // The surface wraps flatMaking without copying it, so blending writes straight into the
      // vector and freeing the surface leaves the pixels alone.
      SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(t.flatMaking.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
      if (!into) return nullptr;
      compositeSoft(into, t.soft, {0, t.flatRows, w, rows}, {0, t.flatRows, w, rows}, additive ? BlendMode::Add : BlendMode::Alpha,
                    {255, 255, 255, 255});
      SDL_FreeSurface(into);
      const SDL_Rect rect{0, t.flatRows, w, rows};
      SDL_UpdateTexture(t.makingTex, &rect, t.flatMaking.data() + size_t(t.flatRows) * size_t(w), w * 4);
      t.flatRows += rows;
      if (t.flatRows < h) return nullptr;
      SDL_Texture* flat = t.makingTex;
      t.makingTex = nullptr;
      SDL_SetTextureBlendMode(flat, SDL_BLENDMODE_NONE);
      SDL_ScaleMode sm = SDL_ScaleModeLinear;
      SDL_GetTextureScaleMode(tinted, &sm);
      SDL_SetTextureScaleMode(flat, sm);
      if (t.flat) SDL_DestroyTexture(t.flat);
      t.flat = flat;
      t.flatGround = g;
      t.flatAdded = additive;
      t.flatSoft.w = w;
      t.flatSoft.h = h;
      t.flatSoft.px = std::move(t.flatMaking);
      // Runs found for an earlier ground do not describe the new pixels, so they are cleared and
      // the rows measured afresh.
      t.flatSoft.runs.clear();
      t.flatSoft.runAt.clear();
      t.flatSoft.measureRows(0, h);
      t.flatMaking = {};
      t.flatRows = 0;
      return flat;
    }
  return nullptr;
}

void TextureCache::dropLines(Entry& e) {
  if (e.lines.strip) SDL_DestroyTexture(e.lines.strip);
  e.lines.strip = nullptr;
}

// Splits a grid texture into its column lines and row lines and provides a strip from which a
// stretch of `width` pixels of either can be copied. e->splits remembers the outcome: negative is
// not examined, 0 cannot be split, 1 is split. The result lives in the entry, and a later call for
// a greater width may replace its strip.
const TextureCache::LineSplit* TextureCache::lineSplit(SDL_Texture* tex, int width) {
  Entry* e = nullptr;
  for (Entry& x : entries_)
    if (x.tex == tex && tex) e = &x;
  if (!e || e->splits == 0 || !renderer_ || !lineSplits_) return nullptr;
  const int n = e->soft.w;
  if (e->splits < 0) {
    // Set before the checks, so that each early return below leaves the refusal recorded and the
    // pixels are not scanned again.
    e->splits = 0;
    // Only lines can split so: other recipes are not looked at (a noise tile is a screenful of pixels to read).
    if (e->recipe.kind != TextureRecipe::Kind::Grid) return nullptr;
    if (n <= 0 || e->soft.h != n || e->soft.px.size() != size_t(n) * size_t(n)) return nullptr;
    const uint32_t* px = e->soft.px.data();
    auto alpha = [&](int x, int y) { return int(px[size_t(y) * size_t(n) + size_t(x)] >> 24); };
    // The faintest row holds the columns' profile alone, the faintest column the rows'.
    int emptyRow = 0, emptyCol = 0;
    int64_t best = INT64_MAX;
    for (int y = 0; y < n; ++y) {
      int64_t sum = 0;
      for (int x = 0; x < n; ++x) sum += alpha(x, y);
      if (sum < best) best = sum, emptyRow = y;
    }
    best = INT64_MAX;
    for (int x = 0; x < n; ++x) {
      int64_t sum = 0;
      for (int y = 0; y < n; ++y) sum += alpha(x, y);
      if (sum < best) best = sum, emptyCol = x;
    }
    std::vector<int> colA(static_cast<size_t>(n)), rowA(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) colA[size_t(i)] = alpha(i, emptyRow), rowA[size_t(i)] = alpha(emptyCol, i);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const uint32_t p = px[size_t(y) * size_t(n) + size_t(x)];
        // The split holds only if each pixel is white and as opaque as the stronger of its two
        // lines: column 200 and row 80 must give 200. One mismatch refuses the texture.
        if ((p & 0xffffffu) != 0xffffffu || int(p >> 24) != std::max(colA[size_t(x)], rowA[size_t(y)])) return nullptr;
      }
    // Collects half-open ranges of non-zero values: 0, 5, 7, 0, 3 gives (1, 3) and (4, 5).
    auto runs = [n](const std::vector<int>& show, std::vector<std::pair<int, int>>& out) {
      out.clear();
      for (int i = 0; i < n;) {
        if (!show[size_t(i)]) {
          ++i;
          continue;
        }
        int j = i;
        while (j < n && show[size_t(j)]) ++j;
        out.emplace_back(i, j);
        i = j;
      }
    };
    // A row shows where it adds anything over some column.
    std::vector<int> rowShows(static_cast<size_t>(n));
    const int faintestCol = *std::min_element(colA.begin(), colA.end());
    for (int y = 0; y < n; ++y) rowShows[size_t(y)] = rowA[size_t(y)] > faintestCol;
    runs(colA, e->lines.cols);
    runs(rowShows, e->lines.rows);
    e->lines.n = n;
    e->lines.colAlpha = std::move(colA);
    e->lines.rowAlpha = std::move(rowA);
    e->splits = 1;
  }
  if (!e->lines.strip || e->lines.w < width + n) {
    dropLines(*e);
    // Whole tiles with one to spare, so a stretch of `width` can start at any offset within a
    // tile: n = 64 and width = 1000 give 17 tiles, 1088 pixels.
    const int w = n * ((width + n - 1) / n + 1);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, n + 1);
    if (!t) {
      e->splits = 0;
      return nullptr;
    }
    const std::vector<int>& colA = e->lines.colAlpha;
    const std::vector<int>& rowA = e->lines.rowAlpha;
    std::vector<uint32_t> strip(size_t(w) * size_t(n + 1));
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x < w; ++x) {
        const int c = colA[size_t(x % n)];
        // Rows 0 to n - 1 hold what a row line adds over the column, and row n holds the columns
        // alone. Column 30 and row 80 store 50, and 30 + 50 restores the tile's 80.
        const int a = y < n ? std::max(0, rowA[size_t(y)] - c) : c;
        strip[size_t(y) * size_t(w) + size_t(x)] = (uint32_t(a) << 24) | 0xffffffu;
      }
    // Neighbouring rows of the strip are separate profiles, which linear filtering would mix.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_UpdateTexture(t, nullptr, strip.data(), w * 4);
    e->lines.strip = t;
    e->lines.w = w;
  }
  return &e->lines;
}

// Null means that no rectangles are offered: the texture is over the 40 % limit, or is not a base
// texture of this cache.
const std::vector<RectF>* TextureCache::occupied(SDL_Texture* tex) const {
  if (!tex) return nullptr;
  for (const Entry& e : entries_)
    if (e.tex == tex) return e.sparse ? &e.occupied : nullptr;
  return nullptr;
}

}  // namespace ke
