#include "engine/render/canvas.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/soft_raster.hpp"
#include "engine/render/triangulate.hpp"

namespace ke {

namespace {

constexpr float kTau = 6.28318531f;
constexpr int kGlowSize = 128;
constexpr size_t kMaxBatchVerts = 1 << 16;

uint8_t toByte(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return uint8_t(v * 255.0f + 0.5f);
}

SDL_BlendMode toSdl(BlendMode m) {
  switch (m) {
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
  }
  return SDL_BLENDMODE_BLEND;
}

SDL_Color transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

Vec2 leftNormal(Vec2 d) { return {-d.y, d.x}; }

}  // namespace

SDL_Color toSdlColor(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// ---------------------------------------------------------------------------------------------
RenderTarget::RenderTarget(SDL_Renderer* renderer, int w, int h) {
  if (!renderer || w <= 0 || h <= 0) return;
  tex_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (tex_) {
    w_ = w;
    h_ = h;
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
  }
}

RenderTarget& RenderTarget::operator=(RenderTarget&& o) noexcept {
  if (this != &o) {
    if (tex_) SDL_DestroyTexture(tex_);
    tex_ = o.tex_;
    w_ = o.w_;
    h_ = o.h_;
    o.tex_ = nullptr;
    o.w_ = o.h_ = 0;
  }
  return *this;
}

RenderTarget::~RenderTarget() {
  if (tex_) SDL_DestroyTexture(tex_);
}

// ---------------------------------------------------------------------------------------------
std::unique_ptr<Canvas> Canvas::createForWindow(SDL_Window* window, const WindowOptions& opts, std::string* error) {
  if (!window) {
    if (error) *error = "canvas: no window";
    return nullptr;
  }
  // Batching is off by default once a backend is requested, so say what we want.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, opts.batching ? "1" : "0");
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (opts.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | (opts.accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE));
  if (!r && opts.accelerated) r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
  if (!r) {
    if (error) *error = std::string("canvas: cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Canvas> c(new Canvas());
  c->renderer_ = r;
  if (!c->init(error)) return nullptr;
  return c;
}

std::unique_ptr<Canvas> Canvas::createHeadless(int w, int h, std::string* error) {
  if (w <= 0 || h <= 0) {
    if (error) *error = "canvas: headless size must be positive";
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    if (error) *error = std::string("canvas: cannot create a surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    if (error) *error = std::string("canvas: cannot create the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(s);
    return nullptr;
  }
  std::unique_ptr<Canvas> c(new Canvas());
  c->renderer_ = r;
  c->surface_ = s;
  if (!c->init(error)) return nullptr;
  return c;
}

bool Canvas::init(std::string* error) {
  verts_.reserve(8192);
  idx_.reserve(16384);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  glowTex_ = makeGlow(kGlowSize, true);
  for (int i = 0; i < 6; ++i) glowSmall_[i] = makeGlow(kGlowSizes[i], false);
  if (!glowTex_) {
    if (error) *error = std::string("canvas: cannot create the glow texture: ") + SDL_GetError();
    return false;
  }
  if (!software_) setMergedBatches(true);
  return true;
}


namespace {

// Soft disc: alpha falling off smoothly to zero at the rim. White unless a tint is baked in (as the renderer would
// modulate it: colour replaced, alpha scaled).
float glowAlphaAt(float d) {
  if (d >= 1) return 0.0f;
  const float f = 1 - d;
  const float a = std::exp(-d * d * 5.0f) * 0.85f + f * f * 0.15f;
  return a * std::min(1.0f, f * 4.0f);  // reach zero at the rim so quads never show an edge
}

// Large discs: the falloff looked up by squared distance (finer than a byte of alpha can show).
constexpr int kGlowSteps = 8192;
void glowTable(SDL_Color tint, uint32_t (&table)[kGlowSteps + 1]) {
  const uint32_t rgb = (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b;
  for (int i = 0; i <= kGlowSteps; ++i)
    table[i] = ((uint32_t(toByte(glowAlphaAt(std::sqrt(float(i) / float(kGlowSteps))))) * tint.a / 255u) << 24) | rgb;
}

// Rows [y0, y1) of the upper half of a large disc of n x n pixels, and their mirror images in the lower half. A
// pixel and its mirror across either axis sit at exactly opposite offsets from the centre (whole and half pixels
// are exact in floats): each is worked out once, a quarter of the disc.
void glowRows(int n, int y0, int y1, const uint32_t* table, uint32_t rgb, uint32_t* px) {
  const float half = float(n) * 0.5f;
  const int across = (n + 1) / 2;
  for (int y = y0; y < std::min(y1, across); ++y) {
    const float dy = (float(y) + 0.5f - half) / half;
    uint32_t* row = px + size_t(y) * size_t(n);
    for (int x = 0; x < across; ++x) {
      const float dx = (float(x) + 0.5f - half) / half, d2 = dx * dx + dy * dy;
      row[x] = row[n - 1 - x] = d2 >= 1 ? rgb : table[int(d2 * float(kGlowSteps))];
    }
    if (n - 1 - y != y) std::memcpy(px + size_t(n - 1 - y) * size_t(n), row, size_t(n) * 4);
  }
}

// How far out (a fraction of the radius) a glow of this premultiplied brightness (its largest channel, 0..255)
// still adds anything: past it a disc texel times the colour stays under half a level, which the blend rounds
// away, so the rim need not be drawn. `discPx`: the disc's size, for the texels linear sampling reaches inward.
float glowReach(int brightest, int discPx) {
  // lastAbove[b]: the distance from the centre past which no texel of the disc exceeds b.
  static const std::vector<float> lastAbove = [] {
    std::vector<float> t(256, 0.0f);
    constexpr int kSteps = 4096;
    int b = 0;
    for (int i = kSteps; i >= 0 && b < 256; --i) {
      const float d = float(i) / float(kSteps);
      for (const int a = toByte(glowAlphaAt(d)); b < a && b < 256; ++b) t[size_t(b)] = std::min(1.0f, d + 1.0f / kSteps);
    }
    return t;
  }();
  if (brightest <= 0) return 0.0f;
  // texel * colour under 0.45 of a level (a margin below the half that rounds away).
  const int most = int(0.45f * 255.0f / float(brightest));
  if (most >= 255 || lastAbove[size_t(most)] <= 0.0f) return 0.0f;
  return std::min(1.0f, lastAbove[size_t(most)] + 1.5f / (0.5f * float(discPx)));
}

std::vector<uint32_t> glowPixels(int n, SDL_Color tint) {
  std::vector<uint32_t> px(size_t(n) * size_t(n));
  const float half = float(n) * 0.5f;
  const uint32_t rgb = (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b;
  const auto alphaAt = glowAlphaAt;
  if (n <= kGlowSize) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
        px[size_t(y * n + x)] = ((uint32_t(toByte(alphaAt(std::sqrt(dx * dx + dy * dy)))) * tint.a / 255u) << 24) | rgb;
      }
  } else {
    uint32_t table[kGlowSteps + 1];
    glowTable(tint, table);
    glowRows(n, 0, (n + 1) / 2, table, rgb, px.data());
  }
  return px;
}

}  // namespace

SDL_Texture* Canvas::makeGlow(int n, bool linear, SDL_Color tint, SoftImage* soft) {
  std::vector<uint32_t> px = glowPixels(n, tint);
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
  SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
  if (soft) soft->assign(std::move(px), n, n);
  return t;
}

void Canvas::setMergedBatches(bool on) {
  flush();
  merge_ = on && !software_ && (atlas_ || makeAtlas());
}

bool Canvas::makeAtlas() {
  // Row one: the 128 px disc; row two: the small discs; a white patch in the top right corner. Four clear pixels
  // between discs keep linear sampling (and a fan's corners past the disc) from reaching the next one.
  constexpr int kW = 512, kH = 256;
  std::vector<uint32_t> px(size_t(kW) * kH, 0);
  auto place = [&](int n, int x0, int y0, int slot) {
    std::vector<uint32_t> disc = glowPixels(n, {255, 255, 255, 255});
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const uint32_t a = disc[size_t(y * n + x)] >> 24;  // white: premultiplied, every channel is the alpha
        px[size_t((y0 + y) * kW + x0 + x)] = a * 0x01010101u;
      }
    atlasGlow_[slot] = {float(x0) / kW, float(y0) / kH, float(n) / kW, float(n) / kH};
  };
  // Nothing at the atlas's edges: SDL refuses a whole submit if one texture coordinate lies outside 0..1.
  place(kGlowSize, 4, 4, 0);
  for (int i = 0, x = 4; i < 6; x += kGlowSizes[i] + 4, ++i) place(kGlowSizes[i], x, kGlowSize + 8, i + 1);
  for (int y = 0; y < 8; ++y)
    for (int x = kW - 8; x < kW; ++x) px[size_t(y * kW + x)] = 0xffffffffu;
  // Line profiles beside the large disc: row k - 1 is a line k half pixels wide with a pixel of soft edge each
  // side, a texel a pixel, so that sampled between texel centres it ramps as a live line's feathered edge does.
  for (int k = 1; k <= kStrokeRows; ++k)
    for (int j = 1; j <= k + 1; ++j) px[size_t((kStrokeY + k - 1) * kW + kStrokeX + j)] = 0xffffffffu;
  atlasWhite_ = {(float(kW) - 4.0f) / kW, 4.0f / kH};
  premultiplied_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // A render target, so that pictures can be drawn into the rest of it on the GPU.
  atlasTarget_ = RenderTarget(renderer_, kAtlasSize, kAtlasSize);
  atlas_ = atlasTarget_.texture();
  if (!atlas_) return false;
  const SDL_Rect top{0, 0, kW, kH};
  SDL_UpdateTexture(atlas_, &top, px.data(), kW * 4);
  SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
  if (SDL_SetTextureBlendMode(atlas_, premultiplied_) != 0) {
    atlasTarget_ = RenderTarget();
    atlas_ = nullptr;
    return false;
  }
  // Coordinates were laid out for the glow region alone: scale them to the whole atlas.
  for (RectF& r : atlasGlow_) r = {r.x * kW / kAtlasSize, r.y * kH / kAtlasSize, r.w * kW / kAtlasSize, r.h * kH / kAtlasSize};
  atlasWhite_ = {atlasWhite_.x * kW / kAtlasSize, atlasWhite_.y * kH / kAtlasSize};
  return true;
}

bool Canvas::reserveAtlas(int w, int h, SDL_Rect& out) {
  if (!atlas_ || w <= 0 || h <= 0) return false;
  // Clear texels between pictures: linear sampling at a quad's edge reads no neighbour.
  const int across = w + 4, down = h + 4;
  if (shelfX_ + across > kAtlasSize) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + down > kAtlasSize || across > kAtlasSize) return false;
  out = {shelfX_ + 2, shelfY_ + 2, w, h};
  shelfX_ += across;
  shelfH_ = std::max(shelfH_, down);
  return true;
}

void Canvas::forgetAtlasPictures() {
  flush();  // a pending batch may still draw one
  shelfX_ = 0;
  shelfY_ = kAtlasPicturesFrom;
  shelfH_ = 0;
}

void Canvas::beginAtlasPicture(const SDL_Rect& square) {
  beforeAtlas_ = target_;
  setTarget(&atlasTarget_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, &square);
  SDL_RenderSetClipRect(renderer_, &square);
}

void Canvas::endAtlasPicture() {
  flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  setTarget(beforeAtlas_);
  beforeAtlas_ = nullptr;
}

int Canvas::atlasSlot(SDL_Texture* tex, BlendMode mode) const {
  if (!merge_) return -2;
  if (tex && tex == atlas_) return mode == BlendMode::Alpha ? -3 : mode == BlendMode::Add ? -4 : -2;  // a picture kept in the atlas
  if (!tex) return mode == BlendMode::Alpha || mode == BlendMode::Add ? -1 : -2;
  if (mode != BlendMode::Add) return -2;
  if (tex == glowTex_) return 0;
  for (int i = 0; i < 6; ++i)
    if (tex == glowSmall_[i]) return i + 1;
  return -2;
}

void Canvas::mergeSegment() {
  if (segSlot_ == -3 || segSlot_ == -4) {
    // A picture in the atlas, premultiplied already: only its tint is premultiplied; lit additively, it keeps no
    // alpha, so it adds without darkening.
    const bool light = segSlot_ == -4;
    for (size_t i = segFrom_; i < verts_.size(); ++i) {
      SDL_Color& c = verts_[i].color;
      const uint32_t a = c.a;
      c = {uint8_t((c.r * a + 127) / 255), uint8_t((c.g * a + 127) / 255), uint8_t((c.b * a + 127) / 255), uint8_t(light ? 0 : a)};
    }
  } else if (segSlot_ >= -1) {
    // Premultiplied: an alpha piece keeps its alpha; a light keeps none, so it adds without darkening.
    const bool light = segMode_ == BlendMode::Add;
    const RectF r = segSlot_ >= 0 ? atlasGlow_[segSlot_] : RectF{};
    for (size_t i = segFrom_; i < verts_.size(); ++i) {
      SDL_Vertex& v = verts_[i];
      const uint32_t a = v.color.a;
      v.color = {uint8_t((v.color.r * a + 127) / 255), uint8_t((v.color.g * a + 127) / 255), uint8_t((v.color.b * a + 127) / 255),
                 uint8_t(light ? 0 : a)};
      if (segSlot_ < 0) v.tex_coord = {atlasWhite_.x, atlasWhite_.y};
      else v.tex_coord = {r.x + v.tex_coord.x * r.w, r.y + v.tex_coord.y * r.h};
    }
  }
  segFrom_ = verts_.size();
}

Canvas::~Canvas() {
  for (SoftGlow& g : softGlows_)
    if (g.tex) SDL_DestroyTexture(g.tex);
  for (BakedGlow& b : bakedGlows_)
    if (b.tex) SDL_DestroyTexture(b.tex);
  for (SDL_Texture* t : glowSmall_)
    if (t) SDL_DestroyTexture(t);
  if (glowTex_) SDL_DestroyTexture(glowTex_);
  if (faintGlowTex_) SDL_DestroyTexture(faintGlowTex_);
  atlasTarget_ = RenderTarget();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::string Canvas::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "?";
  return info.name ? info.name : "?";
}

int Canvas::width() const {
  if (softPixels_) return softW_;
  if (target_) return target_->width();
  if (boxW_ > 0) return boxW_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Canvas::height() const {
  if (softPixels_) return softH_;
  if (target_) return target_->height();
  if (boxH_ > 0) return boxH_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void Canvas::letterbox(int aspectW, int aspectH) {
  flush();
  clearNow();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (aspectW <= 0 || aspectH <= 0 || w <= 0 || h <= 0) {
    boxW_ = boxH_ = 0;
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    return;
  }
  // The largest picture of that shape in whole pixels: SDL scales it by exactly 1 and centres it, and moves the
  // pointer's and fingers' positions into it.
  if (int64_t(w) * aspectH > int64_t(h) * aspectW) {
    boxH_ = h;
    boxW_ = int(int64_t(h) * aspectW / aspectH);
  } else {
    boxW_ = w;
    boxH_ = int(int64_t(w) * aspectH / aspectW);
  }
  SDL_RenderSetLogicalSize(renderer_, boxW_, boxH_);
}

// ---------------------------------------------------------------------------------------------
void Canvas::use(SDL_Texture* tex, BlendMode mode) {
  freshen(tex);
  const int slot = atlasSlot(tex, mode);
  if (merge_) mergeSegment();
  segSlot_ = slot;
  segMode_ = mode;
  if (slot >= -4 && slot != -2) {
    // Plain shapes, glows and pictures alike: the atlas with premultiplied blending.
    tex = atlas_;
    mode = BlendMode::Alpha;
  }
  if (tex != batchTex_ || mode != batchBlend_ || verts_.size() > kMaxBatchVerts) flush();
  batchTex_ = tex;
  batchBlend_ = mode;
}

void Canvas::cullOffOutput() {
  // A triangle wholly beside the output draws nothing; a software GL would still set it up and bin it.
  const float w = float(width()) + 1.0f, h = float(height()) + 1.0f;
  size_t kept = 0;
  for (size_t t = 0; t + 2 < idx_.size(); t += 3) {
    const SDL_FPoint &a = verts_[size_t(idx_[t])].position, &b = verts_[size_t(idx_[t + 1])].position,
                     &c = verts_[size_t(idx_[t + 2])].position;
    if ((a.x < -1 && b.x < -1 && c.x < -1) || (a.x > w && b.x > w && c.x > w) || (a.y < -1 && b.y < -1 && c.y < -1) ||
        (a.y > h && b.y > h && c.y > h))
      continue;
    idx_[kept] = idx_[t], idx_[kept + 1] = idx_[t + 1], idx_[kept + 2] = idx_[t + 2];
    kept += 3;
  }
  idx_.resize(kept);
}

void Canvas::flush() {
  if (merge_) mergeSegment();
  segFrom_ = 0;
  if (!software_ && cull_ && !softPixels_ && !idx_.empty()) cullOffOutput();
  if (idx_.empty()) {
    verts_.clear();
    return;
  }
  SDL_BlendMode m = batchTex_ && batchTex_ == atlas_ ? premultiplied_ : toSdl(batchBlend_);
  if (!batchTex_ && (batchBlend_ == BlendMode::Add || batchBlend_ == BlendMode::Multiply)) {
    // SDL 2.26's software renderer turns an axis-aligned triangle pair into a rectangle fill that
    // ignores additive and multiply blending. A 1/500 px nudge keeps such quads on the triangle path.
    for (size_t i = 1; i < verts_.size(); i += 2) verts_[i].position.x += 0.002f;
  }
  const bool merged = batchTex_ && batchTex_ == atlas_;
  if (batchTex_ && !merged) {
    submit(m, 0, idx_.size());
  } else if (batchBlend_ == BlendMode::Alpha) {
    // Opaque colour blended is the colour itself: large runs of wholly opaque triangles are written without
    // blending, which the software renderer fills about three times faster. Runs keep their order, so the picture
    // is the same; small pieces stay in the run before them (a submit costs more than they would save).
    // In the merged batch, large runs of plain shapes also go untextured (premultiplied already): a software GL
    // fills a sampled pixel at about twice the cost of a plain one.
    enum Class : uint8_t { Lit, Plain, Opaque };
    auto plainVertex = [&](const SDL_Vertex& v) {
      return !merged || (v.tex_coord.x == atlasWhite_.x && v.tex_coord.y == atlasWhite_.y);
    };
    runs_.clear();
    for (size_t t = 0; t < idx_.size(); t += 3) {
      const SDL_Vertex &a = verts_[size_t(idx_[t])], &b = verts_[size_t(idx_[t + 1])], &c = verts_[size_t(idx_[t + 2])];
      const Class k = !(plainVertex(a) && plainVertex(b) && plainVertex(c)) ? Lit
                      : a.color.a == 255 && b.color.a == 255 && c.color.a == 255 ? Opaque
                                                                                 : Plain;
      const float area = k == Opaque || (k == Plain && merged) ? 0.5f * std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                                     (c.position.x - a.position.x) * (b.position.y - a.position.y))
                                  : 0.0f;
      if (runs_.empty() || runs_.back().kind != k) runs_.push_back({t, t, k, 0});
      runs_.back().end = t + 3;
      runs_.back().area += area;
    }
    // On a GPU a submit costs more, so a piece must be larger to go alone.
    const float kWorthAlone = merged ? 16384.0f : 4096.0f;  // px²
    // How each run is drawn: blended as the batch is (textured when merged), plain untextured, or unblended.
    enum Way : uint8_t { Batch, Untextured, Unblended };
    SDL_Texture* const tex = batchTex_;
    auto submitRun = [&](Way w, size_t from, size_t to) {
      batchTex_ = w == Batch ? tex : nullptr;
      submit(w == Unblended ? SDL_BLENDMODE_NONE : m, from, to);
      batchTex_ = tex;
    };
    size_t start = 0;
    Way current = Batch;
    for (const Run& r : runs_) {
      const bool alone = r.kind != Lit && r.area >= kWorthAlone;
      const Way w = !alone ? Batch : r.kind == Opaque ? Unblended : merged ? Untextured : Batch;
      if (r.begin > start && w != current) {
        submitRun(current, start, r.begin);
        start = r.begin;
      }
      current = w;
    }
    submitRun(current, start, idx_.size());
  } else {
    submit(m, 0, idx_.size());
  }
  verts_.clear();
  idx_.clear();
}

void Canvas::blit(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, const SoftImage* soft) {
  flush();
  if (softPixels_) {
    softMissed_ = true;
    return;
  }
  const SDL_BlendMode m = toSdl(blend_);
  if (soft && compositesSoft() && blend_ != BlendMode::Multiply) {
    // What SDL queued so far lands first, then the copy is written straight onto the surface.
    SDL_RenderFlush(renderer_);
    SDL_Color mod{255, 255, 255, 255};
    if (tex) {
      SDL_GetTextureColorMod(tex, &mod.r, &mod.g, &mod.b);
      SDL_GetTextureAlphaMod(tex, &mod.a);
    }
    if (src.w == dst.w && src.h == dst.h) compositeSoft(surface_, *soft, src, dst, blend_, mod);
    else compositeSoftScaled(surface_, *soft, float(src.x), float(src.y), float(src.w), float(src.h), dst, blend_, mod);
  } else if (tex) {
    freshen(tex);
    clearNow();
    SDL_SetTextureBlendMode(tex, m);
    SDL_RenderCopy(renderer_, tex, &src, &dst);
  }
  if (record_) {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    Submit s{tex, m, Submit::Kind::Copy, {r, g, b, a}, nullptr, {}, {}};
    s.src = src;
    s.dst = dst;
    record_->push_back(std::move(s));
  }
  countSubmit();
}

void Canvas::copySoft(SDL_Texture* tex, const SoftImage& img, const RectF& dst, Color tint) {
  if (img.empty() || !surface_) return;
  const int x0 = int(std::lround(dst.x)), x1 = int(std::lround(dst.right()));
  const int y0 = int(std::lround(dst.y)), y1 = int(std::lround(dst.bottom()));
  if (x1 <= x0 || y1 <= y0 || x0 >= surface_->w || y0 >= surface_->h || x1 <= 0 || y1 <= 0) return;
  flush();
  SDL_RenderFlush(renderer_);  // what SDL queued lands first
  const SDL_Color mod = toSdlColor(tint);
  const SDL_Rect out{x0, y0, x1 - x0, y1 - y0};
  if (out.w == img.w && out.h == img.h) compositeSoft(surface_, img, {0, 0, img.w, img.h}, out, blend_, mod);
  else compositeSoftScaled(surface_, img, 0, 0, float(img.w), float(img.h), out, blend_, mod);
  if (record_) {
    Submit s{tex, toSdl(blend_), Submit::Kind::Copy, mod, nullptr, {}, {}};
    s.src = {0, 0, img.w, img.h};
    s.dst = out;
    record_->push_back(std::move(s));
  }
  countSubmit();
}

// A copy our own compositor made: recorded as the submit SDL would have had.
void Canvas::countCopy(SDL_Texture* tex, SDL_Color mod, const SDL_Rect& src, const SDL_Rect& out) {
  if (record_) {
    Submit s{tex, toSdl(blend_), Submit::Kind::Copy, mod, nullptr, {}, {}};
    s.src = src;
    s.dst = out;
    record_->push_back(std::move(s));
  }
  countSubmit();
}

void Canvas::copySoftPart(SDL_Texture* tex, const SoftImage& img, const SDL_Rect& src, Vec2 at, Color tint) {
  if (img.empty() || !surface_ || src.w <= 0 || src.h <= 0) return;
  const SDL_Rect out{int(std::lround(at.x)), int(std::lround(at.y)), src.w, src.h};
  if (out.x >= surface_->w || out.y >= surface_->h || out.x + out.w <= 0 || out.y + out.h <= 0) return;
  flush();
  SDL_RenderFlush(renderer_);  // what SDL queued lands first
  const SDL_Color mod = toSdlColor(tint);
  compositeSoft(surface_, img, src, out, blend_, mod);
  countCopy(tex, mod, src, out);
}

void Canvas::submit(SDL_BlendMode m, size_t firstIndex, size_t endIndex) {
  if (endIndex <= firstIndex) return;
  if (softPixels_) {
    if (batchTex_) {
      softMissed_ = true;
    } else if (m != SDL_BLENDMODE_MOD) {
      // Filled by the same code as the headless screen's own triangles, so a picture looks as its shape drawn live.
      // Corners snap in the whole picture's pixels, then move into this tile's, so tiles join without a seam.
      softVerts_.resize(verts_.size());
      for (size_t i = 0; i < verts_.size(); ++i) {
        softVerts_[i] = verts_[i];
        softVerts_[i].position = {float(int(verts_[i].position.x)) - float(softX_), float(int(verts_[i].position.y)) - float(softY_)};
      }
      SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(softPixels_->data(), softW_, softH_, 32, softW_ * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
      if (into) {
        compositeTriangles(into, softVerts_.data(), idx_.data() + firstIndex, int(endIndex - firstIndex),
                           m == SDL_BLENDMODE_ADD ? BlendMode::Add : (m == SDL_BLENDMODE_NONE ? BlendMode::None : BlendMode::Alpha));
        SDL_FreeSurface(into);
      }
    } else {
      rasterTriangles(softPixels_->data(), softW_, softH_, verts_.data(), idx_.data() + firstIndex,
                      int(endIndex - firstIndex), m, softX_, softY_);
    }
    return;
  }
  clearNow();
  if (batchTex_) SDL_SetTextureBlendMode(batchTex_, m);
  else SDL_SetRenderDrawBlendMode(renderer_, m);
  const int* idx = idx_.data() + firstIndex;
  const int n = int(endIndex - firstIndex);
  if (!batchTex_ && m != SDL_BLENDMODE_MOD && compositesSoft()) {
    // SDL's renderer blends each plain triangle through a scratch surface as large as its bounding box (a long
    // thin beam costs a screenful; a growing ring's or a spinning saw's slices a few hundred pixels each) and fills
    // opaque ones a pixel at a time. Headless, every plain triangle is drawn here instead, in order, a row at a
    // time, by the code that fills pictures too.
    const BlendMode mode = m == SDL_BLENDMODE_ADD ? BlendMode::Add : (m == SDL_BLENDMODE_NONE ? BlendMode::None : BlendMode::Alpha);
    SDL_RenderFlush(renderer_);
    compositeTriangles(surface_, verts_.data(), idx, n, mode);
  } else {
    SDL_RenderGeometry(renderer_, batchTex_, verts_.data(), int(verts_.size()), idx, n);
  }
  if (record_) record_->push_back({batchTex_, m, Submit::Kind::Geometry, {}, nullptr, verts_, std::vector<int>(idx, idx + n)});
  countSubmit();
  stats_.triangles += n / 3;
}

int Canvas::vertex(Vec2 p, SDL_Color c, Vec2 uv) {
  verts_.push_back(SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}});
  return int(verts_.size()) - 1;
}

void Canvas::tri(int a, int b, int c) {
  idx_.push_back(a);
  idx_.push_back(b);
  idx_.push_back(c);
}

void Canvas::clear(Color c) {
  flush();
  SDL_Color s = toSdlColor(c);
  if (softPixels_) {
    std::fill(softPixels_->begin(), softPixels_->end(),
              (uint32_t(s.a) << 24) | (uint32_t(s.r) << 16) | (uint32_t(s.g) << 8) | s.b);
    return;
  }
  clearPending_ = false;
  if (!software_ && !target_) {
    clearPending_ = true;
    clearColour_ = s;
  } else {
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
  }
  plainAt_ = target_ ? ~uint64_t(0) : submitsEver_;
  plainColour_ = s;
  clearRecorded_ = record_ ? record_->size() : ~size_t(0);
  if (record_) record_->push_back({nullptr, SDL_BLENDMODE_NONE, Submit::Kind::Clear, s, nullptr, {}, {}});
}

void Canvas::skipClear(const RectF& covered) {
  if (!clearPending_ || !idx_.empty() || plainAt_ != submitsEver_) return;
  // SDL clears the bars of a letterbox too.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (boxW_ != 0 && (boxW_ != ow || boxH_ != oh)) return;
  if (covered.x > 0 || covered.y > 0 || covered.right() < float(width()) || covered.bottom() < float(height())) return;
  clearPending_ = false;
  if (record_ && clearRecorded_ + 1 == record_->size()) record_->pop_back();
}

void Canvas::present() {
  flush();
  clearNow();
  SDL_RenderPresent(renderer_);
  ++frame_;
  // Baked glows not drawn for a while go (a scene that is gone, a size no longer used).
  std::erase_if(bakedGlows_, [this](BakedGlow& b) {
    if (frame_ - b.lastUsed <= kBakedGlowFrames) return false;
    if (b.tex) SDL_DestroyTexture(b.tex);
    return true;
  });
  // Soft discs and their baked tints not drawn for a while go too; the small white discs (a few MB in all) stay.
  // A large disc left half made (its glow went out of view or changed size for good) goes the same way: asked for
  // is as good as drawn, since one still being made is drawn stretched from another.
  if (frame_ % 60 == 0)
    for (size_t n = 0; n < softGlows_.size(); ++n) {
      SoftGlow& g = softGlows_[n];
      std::erase_if(g.lit, [this](const SoftGlow::Lit& l) { return frame_ - l.lastUsed > kBakedGlowFrames; });
      if (n <= size_t(kGlowSize) || (g.soft.empty() && g.making.empty())) continue;
      if (frame_ - std::max(g.lastUsed, g.askedAt) <= kBakedGlowFrames) continue;
      if (g.tex) SDL_DestroyTexture(g.tex);
      g = SoftGlow{};
    }
}

int Canvas::softGlowSize(float diameter) {
  if (diameter <= float(kGlowSize)) return std::max(1, int(std::lround(diameter)));
  const float k = std::round(std::log2(diameter / float(kGlowSize)) * 24.0f);
  return std::min(kMaxGlowPx, int(std::lround(float(kGlowSize) * std::exp2(k / 24.0f))));
}

void Canvas::setWarming(bool on) {
  warming_ = on;
  if (on && compositesSoft() && glowBase_.empty()) {
    glowBase_.assign(glowPixels(kGlowBaseSize, {255, 255, 255, 255}), kGlowBaseSize, kGlowBaseSize);
    ++glowDiscsMade_;
  }
}

void Canvas::warmGlows(float minDiameter, float maxDiameter) {
  if (!compositesSoft() || !(minDiameter <= maxDiameter) || maxDiameter < 1) return;
  const int lo = softGlowSize(std::max(1.0f, minDiameter));
  const int hi = std::min(softGlowSize(std::min(maxDiameter, float(kGlowSize))), kGlowSize);
  if (softGlows_.size() <= size_t(hi)) softGlows_.resize(size_t(hi) + 1);
  for (int n = lo; n <= hi; ++n)
    if (SoftGlow& g = softGlows_[size_t(n)]; g.soft.empty()) {
      g.soft.assign(glowPixels(n, {255, 255, 255, 255}), n, n);
      ++glowDiscsMade_;
    }
}

void Canvas::softGlow(Vec2 centre, float diameter, SDL_Color tint) {
  const int n = softGlowSize(diameter);
  const int x0 = int(std::lround(centre.x - 0.5f * float(n))), y0 = int(std::lround(centre.y - 0.5f * float(n)));
  // Off the picture it costs nothing: no flush, no disc made.
  if (x0 >= surface_->w || y0 >= surface_->h || x0 + n <= 0 || y0 + n <= 0) return;
  if (softGlows_.size() <= size_t(n)) softGlows_.resize(size_t(n) + 1);
  SoftGlow& g = softGlows_[size_t(n)];
  g.held = g.askedAt + 1 == frame_ ? g.held + 1 : (g.askedAt == frame_ ? g.held : 0);
  g.askedAt = frame_;
  // Large discs share the frame's picture budget with the picture caches (the nebulae coming to rest after a zoom
  // are made one a frame), and are made a slice of rows a frame (a million pixels at once would stall a frame).
  if (g.soft.empty() && n > kGlowSize && !warming_ && !zooming_ && g.held >= kGlowHeldFrames) {
    const int rows = std::max(1, kMakeBudgetPx / (2 * n));
    if (takePictureBudget(std::min(rows * 2, n) * n)) {
      if (g.making.empty()) {
        g.making.resize(size_t(n) * size_t(n));
        g.madeRows = 0;
      }
      glowRows(n, g.madeRows, g.madeRows + rows, whiteGlowTable(), 0xffffffu, g.making.data());
      g.madeRows += rows;
      if (g.madeRows >= (n + 1) / 2) {
        g.soft.assign(std::move(g.making), n, n);
        g.making = {};
        ++glowDiscsMade_;
      }
    }
  }
  if (g.soft.empty() && n > kGlowSize && !warming_) {
    // A large glow changing size (growing, or under a zoom glide) would make a disc of a million pixels every few
    // frames: until it keeps a size, it is stretched from one smaller disc (too smooth to show the sampling).
    if (glowBase_.empty()) {
      glowBase_.assign(glowPixels(kGlowBaseSize, {255, 255, 255, 255}), kGlowBaseSize, kGlowBaseSize);
      ++glowDiscsMade_;
    }
    flush();
    SDL_RenderFlush(renderer_);
    compositeLightScaled(surface_, glowBase_, {x0, y0, n, n}, tint);
    countSubmit();
    return;
  }
  if (g.soft.empty()) {
    g.soft.assign(glowPixels(n, {255, 255, 255, 255}), n, n);
    ++glowDiscsMade_;
  }
  g.lastUsed = frame_;
  const uint32_t rgba = (uint32_t(tint.r) << 24) | (uint32_t(tint.g) << 16) | (uint32_t(tint.b) << 8) | tint.a;
  SoftGlow::Lit* lit = nullptr;
  for (SoftGlow::Lit& l : g.lit)
    if (l.rgba == rgba) lit = &l;
  constexpr size_t kTintsPerSize = 8;
  if (!lit && g.lit.size() < kTintsPerSize) lit = &g.lit.emplace_back(SoftGlow::Lit{rgba, frame_, 0, {}, {}, 0});
  if (lit) {
    if (lit->lastUsed + 1 == frame_) ++lit->streak;
    else if (lit->lastUsed != frame_) lit->streak = 0;
    lit->lastUsed = frame_;
    if (lit->light.empty() && (lit->streak >= 1 || warming_)) {
      if (warming_ || n <= kGlowSize) {
        bakeLight(g.soft, tint, lit->light);
      } else if (const int rows = std::max(1, kMakeBudgetPx / n); !zooming_ && takePictureBudget(std::min(rows, n) * n)) {
        // A large light is baked a slice a frame too; until then it is added through the table (the same pixels).
        bakeLightRows(g.soft, tint, lit->baking, lit->bakedRows, lit->bakedRows + rows);
        lit->bakedRows += rows;
        if (lit->bakedRows >= n) {
          lit->light.assign(std::move(lit->baking), n, n);
          lit->baking = {};
        }
      }
    }
  }
  flush();
  SDL_RenderFlush(renderer_);  // what SDL queued lands first
  if (lit && !lit->light.empty()) compositeBakedLight(surface_, lit->light, x0, y0);
  else compositeLight(surface_, g.soft, x0, y0, tint);
  if (record_) {
    if (!g.tex) recordGlows_.emplace_back(record_->size(), n);
    Submit s{g.tex, SDL_BLENDMODE_ADD, Submit::Kind::Copy, tint, nullptr, {}, {}};
    s.src = {0, 0, n, n};
    s.dst = {x0, y0, n, n};
    record_->push_back(std::move(s));
  }
  countSubmit();
}

size_t Canvas::largeGlowPixelsHeld() const {
  size_t px = 0;
  for (size_t n = size_t(kGlowSize) + 1; n < softGlows_.size(); ++n) {
    const SoftGlow& g = softGlows_[n];
    px += g.soft.px.size() + g.making.size();
    for (const SoftGlow::Lit& l : g.lit) px += l.light.px.size() + l.baking.size();
  }
  return px;
}

const uint32_t* Canvas::whiteGlowTable() {
  if (whiteGlowTable_.empty()) {
    uint32_t table[kGlowSteps + 1];
    glowTable({255, 255, 255, 255}, table);
    whiteGlowTable_.assign(table, table + kGlowSteps + 1);
  }
  return whiteGlowTable_.data();
}

void Canvas::record(std::vector<Submit>* into) {
  if (record_ && into != record_) {
    for (auto [at, n] : recordGlows_) {
      SoftGlow& g = softGlows_[size_t(n)];
      if (!g.tex && !g.soft.empty()) {
        g.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
        if (g.tex) SDL_UpdateTexture(g.tex, nullptr, g.soft.px.data(), n * 4);
      }
      if (at < record_->size()) (*record_)[at].texture = g.tex;
    }
    recordGlows_.clear();
  }
  record_ = into;
}

SDL_Texture* Canvas::bakedGlow(float diameter, SDL_Color tint) {
  // Sizes in steps of about 3% (24 a doubling), so a glow keeps its copy while the view barely zooms.
  const float k = std::round(std::log2(diameter / float(kGlowSize)) * 24.0f);
  const int n = std::min(2048, int(std::lround(float(kGlowSize) * std::exp2(k / 24.0f))));
  const uint32_t rgba = (uint32_t(tint.r) << 24) | (uint32_t(tint.g) << 16) | (uint32_t(tint.b) << 8) | tint.a;
  for (BakedGlow& b : bakedGlows_)
    if (b.size == n && b.rgba == rgba) {
      if (!b.tex) {
        // Made once the same glow was asked for on a few frames in a row: a glow that fades or grows every
        // frame stays on the stretched disc rather than making a texture a frame.
        b.streak = b.lastUsed + 1 == frame_ ? b.streak + 1 : (b.lastUsed == frame_ ? b.streak : 1);
        if ((b.streak >= 3 || warming_) && takeCopyTurn()) b.tex = makeGlow(n, false, tint, &b.soft);
      }
      b.lastUsed = frame_;
      return b.tex;
    }
  bakedGlows_.push_back({n, rgba, nullptr, frame_, 1, {}});
  if (warming_) bakedGlows_.back().tex = makeGlow(n, false, tint, &bakedGlows_.back().soft);
  return bakedGlows_.back().tex;
}

int Canvas::circleSegments(float r) const {
  float px = std::fabs(r) * xf_.meanScale();
  int n = int(std::ceil(kTau * px / 5.0f));  // about 5 px per edge
  return std::clamp(n, 12, 160);
}

void Canvas::transformAll(std::span<const Vec2> pts) {
  scr_.resize(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) scr_[i] = xf_.apply(pts[i]);
}

void Canvas::circlePoints(Vec2 c, float r, float a0, float a1, int n, std::vector<Vec2>& out) const {
  out.clear();
  for (int i = 0; i < n; ++i) {
    float a = a0 + (a1 - a0) * float(i) / float(n);
    out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
}

void Canvas::roundedRectPoints(const RectF& r, float radius, std::vector<Vec2>& out) const {
  out.clear();
  radius = std::clamp(radius, 0.0f, std::min(std::fabs(r.w), std::fabs(r.h)) * 0.5f);
  if (radius <= 0) {
    out.push_back({r.x, r.y});
    out.push_back({r.right(), r.y});
    out.push_back({r.right(), r.bottom()});
    out.push_back({r.x, r.bottom()});
    return;
  }
  int seg = std::max(3, circleSegments(radius) / 4);
  const Vec2 centres[4] = {{r.right() - radius, r.y + radius},
                           {r.right() - radius, r.bottom() - radius},
                           {r.x + radius, r.bottom() - radius},
                           {r.x + radius, r.y + radius}};
  for (int k = 0; k < 4; ++k) {
    float start = -kTau / 4 + float(k) * kTau / 4;
    for (int i = 0; i <= seg; ++i) {
      float a = start + (kTau / 4) * float(i) / float(seg);
      out.push_back({centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius});
    }
  }
}

void Canvas::computeMitres(std::span<const Vec2> p, bool closed) {
  const size_t n = p.size();
  mitre_.resize(n);
  auto dir = [&](size_t i, size_t j) { return (p[j] - p[i]).normalized(); };
  for (size_t i = 0; i < n; ++i) {
    Vec2 dIn{}, dOut{};
    if (i > 0) dIn = dir(i - 1, i);
    else if (closed) dIn = dir(n - 1, 0);
    if (i + 1 < n) dOut = dir(i, i + 1);
    else if (closed) dOut = dir(n - 1, 0);
    if (dIn == Vec2{}) dIn = dOut;
    if (dOut == Vec2{}) dOut = dIn;
    Vec2 n0 = leftNormal(dIn), n1 = leftNormal(dOut);
    Vec2 m = (n0 + n1).normalized();
    if (m == Vec2{}) {
      mitre_[i] = n1;
      continue;
    }
    // Mitre length 1/cos(half angle), capped so spikes stay short.
    float cosHalf = std::max(m.dot(n1), 0.34f);
    mitre_[i] = m * (1.0f / cosHalf);
  }
}

// ---------------------------------------------------------------------------------------------
void Canvas::fillScreen(std::span<const Vec2> scr, std::span<const int> indices, const SDL_Color* perVertex,
                        SDL_Color flat, bool featherEdge) {
  const size_t n = scr.size();
  if (n < 3 || indices.empty()) return;
  use(nullptr, blend_);
  const int base = int(verts_.size());
  for (size_t i = 0; i < n; ++i) vertex(scr[i], perVertex ? perVertex[i] : flat);
  for (int k : indices) idx_.push_back(base + k);
  if (!featherEdge || featherPx_ <= 0) return;
  // Soft outer edge: a strip fading to transparent, one feather width outside the outline.
  computeMitres(scr, true);
  const float outward = polygonSignedArea(scr) > 0 ? -featherPx_ : featherPx_;
  const int outer = int(verts_.size());
  for (size_t i = 0; i < n; ++i) {
    SDL_Color c = perVertex ? perVertex[i] : flat;
    vertex(scr[i] + mitre_[i] * outward, transparent(c));
  }
  for (size_t i = 0; i < n; ++i) {
    int j = int((i + 1) % n);
    quad(base + int(i), base + j, outer + j, outer + int(i));
  }
}

void Canvas::fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
  Vec2 p[3] = {a, b, c};
  transformAll(p);
  static constexpr int kIdx[3] = {0, 1, 2};
  fillScreen(scr_, kIdx, nullptr, toSdlColor(col), true);
}

void Canvas::fillRect(const RectF& r, Color col) {
  Vec2 p[4] = {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
  transformAll(p);
  static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
  // An axis-aligned rectangle lands on whole pixels; a soft edge would only blur it.
  bool axisAligned = xf_.b == 0 && xf_.c == 0;
  if (axisAligned && compositesSoft() && (blend_ == BlendMode::Alpha || blend_ == BlendMode::None)) {
    // Large panels and shades, headless: filled here, several times faster than SDL blends them.
    const float x0 = std::min(scr_[0].x, scr_[2].x), x1 = std::max(scr_[0].x, scr_[2].x);
    const float y0 = std::min(scr_[0].y, scr_[2].y), y1 = std::max(scr_[0].y, scr_[2].y);
    if ((x1 - x0) * (y1 - y0) >= 16384.0f) {
      flush();
      SDL_RenderFlush(renderer_);
      compositeFill(surface_, {int(x0), int(y0), std::max(int(x1 - x0), 1), std::max(int(y1 - y0), 1)}, toSdlColor(col),
                    blend_);
      countSubmit();
      return;
    }
  }
  fillScreen(scr_, kIdx, nullptr, toSdlColor(col), !axisAligned);
}

static void fanIndices(size_t n, std::vector<int>& out) {
  out.clear();
  for (size_t i = 1; i + 1 < n; ++i) {
    out.push_back(0);
    out.push_back(int(i));
    out.push_back(int(i + 1));
  }
}

void Canvas::fillConvex(std::span<const Vec2> pts, Color col) {
  if (pts.size() < 3) return;
  transformAll(pts);
  fanIndices(scr_.size(), triIdx_);
  fillScreen(scr_, triIdx_, nullptr, toSdlColor(col), true);
}

void Canvas::fillPolygon(std::span<const Vec2> pts, Color col) {
  if (pts.size() < 3) return;
  transformAll(pts);
  triIdx_.clear();
  if (polygonIsConvex(scr_)) fanIndices(scr_.size(), triIdx_);
  else triangulatePolygon(scr_, triIdx_, 0, &triWork_);
  fillScreen(scr_, triIdx_, nullptr, toSdlColor(col), true);
}

void Canvas::fillIndexed(std::span<const Vec2> pts, std::span<const int> indices, Color col, bool featherEdge) {
  if (pts.size() < 3) return;
  transformAll(pts);
  fillScreen(scr_, indices, nullptr, toSdlColor(col), featherEdge);
}

void Canvas::fillCircle(Vec2 c, float r, Color col) {
  if (r <= 0) return;
  circlePoints(c, r, 0, kTau, circleSegments(r), shape_);
  fillConvex(shape_, col);
}

void Canvas::fillRing(Vec2 c, float rIn, float rOut, Color col, float a0, float a1) {
  if (rOut <= rIn || rOut <= 0) return;
  rIn = std::max(rIn, 0.0f);
  const bool full = std::fabs(a1 - a0) >= kTau - 1e-4f;
  int n = std::max(3, int(float(circleSegments(rOut)) * std::min(1.0f, std::fabs(a1 - a0) / kTau)));
  const int pts = full ? n : n + 1;
  const float sc = xf_.meanScale();
  const float f = sc > 0 ? featherPx_ / sc : 0;
  const SDL_Color sc0 = toSdlColor(col), sc1 = transparent(sc0);
  use(nullptr, blend_);
  const int base = int(verts_.size());
  const int stride = f > 0 ? 4 : 2;
  for (int i = 0; i < pts; ++i) {
    float a = a0 + (a1 - a0) * float(i) / float(n);
    Vec2 d{std::cos(a), std::sin(a)};
    if (f > 0) vertex(xf_.apply(c + d * std::max(rIn - f, 0.0f)), sc1);
    vertex(xf_.apply(c + d * rIn), sc0);
    vertex(xf_.apply(c + d * rOut), sc0);
    if (f > 0) vertex(xf_.apply(c + d * (rOut + f)), sc1);
  }
  const int segs = full ? n : n;
  for (int i = 0; i < segs; ++i) {
    int j = full ? (i + 1) % n : i + 1;
    int a = base + i * stride, b = base + j * stride;
    for (int k = 0; k + 1 < stride; ++k) quad(a + k, a + k + 1, b + k + 1, b + k);
  }
}

void Canvas::fillRoundedRect(const RectF& r, float radius, Color col) {
  roundedRectPoints(r, radius, shape_);
  fillConvex(shape_, col);
}

void Canvas::fillPolygonGradient(std::span<const Vec2> pts, Vec2 from, Color a, Vec2 to, Color b) {
  if (pts.size() < 3) return;
  transformAll(pts);
  Vec2 axis = to - from;
  float len2 = std::max(axis.dot(axis), 1e-12f);
  cols_.resize(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    float t = clamp01((pts[i] - from).dot(axis) / len2);
    cols_[i] = toSdlColor(Color::lerp(a, b, t));
  }
  triIdx_.clear();
  if (polygonIsConvex(scr_)) fanIndices(scr_.size(), triIdx_);
  else triangulatePolygon(scr_, triIdx_, 0, &triWork_);
  fillScreen(scr_, triIdx_, cols_.data(), {}, true);
}

void Canvas::fillRectGradient(const RectF& r, Color a, Color b, bool vertical) {
  Vec2 p[4] = {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
  transformAll(p);
  SDL_Color ca = toSdlColor(a), cb = toSdlColor(b);
  SDL_Color c[4] = {ca, vertical ? ca : cb, cb, vertical ? cb : ca};
  static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
  fillScreen(scr_, kIdx, c, {}, !(xf_.b == 0 && xf_.c == 0));
}

void Canvas::fillRadialGradient(Vec2 c, float r, Color inner, Color outer) {
  if (r <= 0) return;
  const int n = circleSegments(r);
  use(nullptr, blend_);
  const SDL_Color ci = toSdlColor(inner), co = toSdlColor(outer);
  const int centre = vertex(xf_.apply(c), ci);
  const float sc = xf_.meanScale();
  const float f = sc > 0 ? featherPx_ / sc : 0;
  for (int i = 0; i < n; ++i) {
    float a = kTau * float(i) / float(n);
    Vec2 d{std::cos(a), std::sin(a)};
    vertex(xf_.apply(c + d * r), co);
    if (f > 0) vertex(xf_.apply(c + d * (r + f)), transparent(co));
  }
  const int stride = f > 0 ? 2 : 1;
  for (int i = 0; i < n; ++i) {
    int a = centre + 1 + i * stride, b = centre + 1 + ((i + 1) % n) * stride;
    tri(centre, a, b);
    if (f > 0) quad(a, b, b + 1, a + 1);
  }
}

// ---------------------------------------------------------------------------------------------
void Canvas::strokePolyline(std::span<const Vec2> pts, float width, Color col, bool closed) {
  if (pts.size() < 2 || width <= 0) return;
  transformAll(pts);
  if (closed && scr_.size() > 2 && scr_.front() == scr_.back()) scr_.pop_back();
  const size_t n = scr_.size();
  computeMitres(scr_, closed);
  // Thin lines keep one pixel of core so they never vanish.
  const float hw = std::max(width * xf_.meanScale() * 0.5f, 0.5f);
  const float f = featherPx_;
  const SDL_Color c0 = toSdlColor(col), c1 = transparent(c0);
  if (merge_ && !softPixels_ && f == 1.0f && 2.0f * hw <= float(kStrokeRows) && (blend_ == BlendMode::Alpha || blend_ == BlendMode::Add)) {
    strokeProfiled(n, closed, hw, c0);
    return;
  }
  use(nullptr, blend_);
  const int base = int(verts_.size());
  const int stride = f > 0 ? 4 : 2;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = scr_[i], m = mitre_[i];
    if (f > 0) vertex(p + m * (hw + f), c1);
    vertex(p + m * hw, c0);
    vertex(p - m * hw, c0);
    if (f > 0) vertex(p - m * (hw + f), c1);
  }
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    int a = base + int(i) * stride, b = base + int((i + 1) % n) * stride;
    for (int k = 0; k + 1 < stride; ++k) quad(a + k, b + k, b + k + 1, a + k + 1);
  }
}

void Canvas::strokeProfiled(size_t n, bool closed, float hw, SDL_Color col) {
  // Its soft edges from the atlas's line profile: one quad a segment, not a core and two feathered sides.
  const int k = std::clamp(int(std::lround(2.0f * hw)), 1, kStrokeRows);
  const float texel = 1.0f / float(kAtlasSize);
  const float v = (float(kStrokeY + k - 1) + 0.5f) * texel;
  const float u0 = (float(kStrokeX) + 0.5f) * texel, u1 = (float(kStrokeX + k + 2) + 0.5f) * texel;
  use(atlas_, blend_);
  const int base = int(verts_.size());
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = scr_[i], m = mitre_[i] * (hw + 1.0f);
    vertex(p + m, col, {u0, v});
    vertex(p - m, col, {u1, v});
  }
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const int a = base + int(i) * 2, b = base + int((i + 1) % n) * 2;
    quad(a, b, b + 1, a + 1);
  }
}

void Canvas::strokeLine(Vec2 a, Vec2 b, float width, Color col) {
  Vec2 p[2] = {a, b};
  strokePolyline(p, width, col, false);
}

void Canvas::strokeCircle(Vec2 c, float r, float width, Color col) {
  fillRing(c, r - width * 0.5f, r + width * 0.5f, col);
}

void Canvas::strokeRoundedRect(const RectF& r, float radius, float width, Color col) {
  roundedRectPoints(r, radius, shape_);
  strokePolyline(shape_, width, col, true);
}

void Canvas::glow(Vec2 c, float radius, Color col) {
  if (radius <= 0 || col.a <= 0) return;
  // Always upright on screen (a disc looks the same turned), so the renderer can blit it.
  const Vec2 p = xf_.apply(c);
  const float r = radius * xf_.meanScale();
  if (r < 0.5f) return;
  const SDL_Color sc = toSdlColor(col);
  if (compositesSoft()) {
    softGlow(p, 2.0f * r, sc);
    return;
  }
  if (software_ && 2.0f * r > float(kGlowSize))
    if (SDL_Texture* baked = bakedGlow(2.0f * r, sc)) {
      // Drawn at its own size, colour included: a plain additive blit.
      int n = 0;
      SDL_QueryTexture(baked, nullptr, nullptr, &n, nullptr);
      const float x0 = std::round(p.x - 0.5f * float(n)), y0 = std::round(p.y - 0.5f * float(n));
      if (compositesSoft())
        for (const BakedGlow& b : bakedGlows_)
          if (b.tex == baked && !b.soft.empty()) {
            const BlendMode saved = blend_;
            blend_ = BlendMode::Add;
            blit(baked, {0, 0, n, n}, {int(x0), int(y0), n, n}, &b.soft);
            blend_ = saved;
            return;
          }
      use(baked, BlendMode::Add);
      const SDL_Color white{255, 255, 255, 255};
      const int a = vertex({x0, y0}, white, {0, 0});
      vertex({x0 + float(n), y0}, white, {1, 0});
      vertex({x0 + float(n), y0 + float(n)}, white, {1, 1});
      vertex({x0, y0 + float(n)}, white, {0, 1});
      quad(a, a + 1, a + 2, a + 3);
      return;
    }
  SDL_Texture* tex = glowTex_;
  int disc = kGlowSize;  // the chosen disc's size in texels
  for (int i = 0; i < 6; ++i)
    if (glowSmall_[i] && 2.0f * r <= float(kGlowSizes[i])) {
      tex = glowSmall_[i];
      disc = kGlowSizes[i];
      break;
    }
  if (merge_) {
    // A software GL's cost is the pixels it fills and, about as much, each triangle it sets up: a glow stops where
    // its light no longer shows (a faint nebula's outer fifth), as a square up to a large size, past that as a
    // sixteen-sided fan that leaves out the square's empty corners. Corners reach past that circle into texels
    // that add nothing.
    const int brightest = (int(std::max({sc.r, sc.g, sc.b})) * sc.a + 127) / 255;  // as premultiplied in the batch
    const float reach = glowReach(brightest, disc);
    if (reach <= 0.0f) return;
    if (tex == glowTex_ && r * reach > kSquareGlowPx && brightest <= kFaintBrightest) {
      faintGlow(p, r, reach, sc);
      return;
    }
    use(tex, BlendMode::Add);
    if (r * reach <= kSquareGlowPx) {
      const float h = r * reach, u0 = 0.5f - 0.5f * reach, u1 = 0.5f + 0.5f * reach;
      const int a = vertex({p.x - h, p.y - h}, sc, {u0, u0});
      vertex({p.x + h, p.y - h}, sc, {u1, u0});
      vertex({p.x + h, p.y + h}, sc, {u1, u1});
      vertex({p.x - h, p.y + h}, sc, {u0, u1});
      quad(a, a + 1, a + 2, a + 3);
      return;
    }
    glowFan(p, r, reach, sc);
    return;
  }
  use(tex, BlendMode::Add);
  const int a = vertex({p.x - r, p.y - r}, sc, {0, 0});
  vertex({p.x + r, p.y - r}, sc, {1, 0});
  vertex({p.x + r, p.y + r}, sc, {1, 1});
  vertex({p.x - r, p.y + r}, sc, {0, 1});
  quad(a, a + 1, a + 2, a + 3);
}

void Canvas::faintGlow(Vec2 p, float r, float reach, SDL_Color sc) {
  if (!faintGlowTex_) faintGlowTex_ = makeGlow(kFaintGlowPx, false);
  if (!faintGlowTex_) return;
  use(faintGlowTex_, BlendMode::Add);
  // The same sixteen-sided fan as a large glow from the atlas, its own texture's coordinates.
  glowFan(p, r, reach, sc);
}

void Canvas::glowFan(Vec2 p, float r, float reach, SDL_Color sc) {
  constexpr int kSides = 16;
  static const std::array<Vec2, kSides> kRim = [] {
    std::array<Vec2, kSides> rim{};
    const float out = 1.0f / std::cos(kTau / float(2 * kSides));
    for (int i = 0; i < kSides; ++i) rim[size_t(i)] = {std::cos(kTau * float(i) / float(kSides)) * out, std::sin(kTau * float(i) / float(kSides)) * out};
    return rim;
  }();
  const int centre = vertex(p, sc, {0.5f, 0.5f});
  for (const Vec2& rim : kRim) {
    const Vec2 d = rim * reach;
    vertex({p.x + d.x * r, p.y + d.y * r}, sc, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.y});
  }
  for (int i = 0; i < kSides; ++i) tri(centre, centre + 1 + i, centre + 1 + (i + 1) % kSides);
}

float Canvas::glowReachPx(float radiusPx, Color col) const {
  if (!merge_ || radiusPx < 0.5f || col.a <= 0) return 0.0f;
  // The disc and brightness glow() picks for it.
  int disc = kGlowSize;
  for (int i = 0; i < 6; ++i)
    if (glowSmall_[i] && 2.0f * radiusPx <= float(kGlowSizes[i])) {
      disc = kGlowSizes[i];
      break;
    }
  const SDL_Color sc = toSdlColor(col);
  return radiusPx * glowReach((int(std::max({sc.r, sc.g, sc.b})) * sc.a + 127) / 255, disc);
}

// ---------------------------------------------------------------------------------------------
void Canvas::drawTexture(SDL_Texture* tex, const SpriteDraw& d) {
  if (!tex) return;
  Vec2 size = d.size;
  if (size.x == 0 || size.y == 0) {
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    size = {float(w) * std::fabs(d.uv.w), float(h) * std::fabs(d.uv.h)};
  }
  const Affine2 m = xf_ * Affine2::trs(d.position, d.rotation, {size.x * d.scale.x, size.y * d.scale.y});
  float u0 = d.uv.x, u1 = d.uv.x + d.uv.w, v0 = d.uv.y, v1 = d.uv.y + d.uv.h;
  if (d.flipX) std::swap(u0, u1);
  if (d.flipY) std::swap(v0, v1);
  const float px = d.pivot.x, py = d.pivot.y;
  const SDL_Color c = toSdlColor(d.color);
  use(tex, blend_);
  const int a = vertex(m.apply({-px, -py}), c, {u0, v0});
  vertex(m.apply({1 - px, -py}), c, {u1, v0});
  vertex(m.apply({1 - px, 1 - py}), c, {u1, v1});
  vertex(m.apply({-px, 1 - py}), c, {u0, v1});
  quad(a, a + 1, a + 2, a + 3);
}

bool Canvas::grabScreen(RenderTarget& into, SoftImage& pixels) {
  if (!surface_ || target_ || !into.valid() || into.width() != surface_->w || into.height() != surface_->h) return false;
  if (boxW_ != 0 && (boxW_ != surface_->w || boxH_ != surface_->h)) return false;
  flush();
  SDL_RenderFlush(renderer_);
  pixels.assignRows(surface_->pixels, surface_->pitch, surface_->w, surface_->h);
  return true;
}

bool Canvas::twinCopy(SDL_Texture* tex, const RectF& dst, Color tint, const RectF& uv) {
  const SoftImage& img = *twin_;
  const Vec2 p0 = xf_.apply({dst.x, dst.y}), p1 = xf_.apply({dst.right(), dst.bottom()});
  const int x0 = int(std::lround(p0.x)), x1 = int(std::lround(p1.x));
  const int y0 = int(std::lround(p0.y)), y1 = int(std::lround(p1.y));
  if (x1 <= x0 || y1 <= y0 || uv.w <= 0 || uv.h <= 0) return false;  // mirrored: SDL's way
  flush();
  SDL_RenderFlush(renderer_);
  const SDL_Color mod = toSdlColor(tint);
  const float sx = uv.x * float(img.w), sy = uv.y * float(img.h), sw = uv.w * float(img.w), sh = uv.h * float(img.h);
  const SDL_Rect out{x0, y0, x1 - x0, y1 - y0};
  const SDL_Rect src{int(std::lround(sx)), int(std::lround(sy)), int(std::lround(sw)), int(std::lround(sh))};
  if (src.w == out.w && src.h == out.h && std::fabs(sx - float(src.x)) < 1e-3f && std::fabs(sy - float(src.y)) < 1e-3f)
    compositeSoft(surface_, img, src, out, blend_, mod);
  else compositeSoftScaled(surface_, img, sx, sy, sw, sh, out, blend_, mod);
  countCopy(tex, mod, src, out);
  return true;
}

void Canvas::drawTextureRect(SDL_Texture* tex, const RectF& dst, Color tint, const RectF* uv) {
  if (!tex) return;
  RectF t = uv ? *uv : RectF{0, 0, 1, 1};
  if (tex == twinTex_ && twin_ && compositesSoft() && blend_ != BlendMode::Multiply && xf_.b == 0 && xf_.c == 0 &&
      xf_.a > 0 && xf_.d > 0 && twinCopy(tex, dst, tint, t))
    return;
  const SDL_Color c = toSdlColor(tint);
  use(tex, blend_);
  const int a = vertex(xf_.apply({dst.x, dst.y}), c, {t.x, t.y});
  vertex(xf_.apply({dst.right(), dst.y}), c, {t.right(), t.y});
  vertex(xf_.apply({dst.right(), dst.bottom()}), c, {t.right(), t.bottom()});
  vertex(xf_.apply({dst.x, dst.bottom()}), c, {t.x, t.bottom()});
  quad(a, a + 1, a + 2, a + 3);
}

int Canvas::repeatStart(float from, float off, float exact, int size, float centre, int lo) {
  const float p = from - (off - std::floor(off)) * exact;
  const int at = int(std::lround(p + std::floor((centre - p) / exact) * exact));
  return lo - (((lo - at) % size) + size) % size;
}

void Canvas::drawTiled(SDL_Texture* tex, const RectF& dst, Vec2 tile, Vec2 offset, Color tint,
                       const std::vector<RectF>* occupied, const SoftImage* soft) {
  if (!tex || tile.x <= 0 || tile.y <= 0 || dst.w <= 0 || dst.h <= 0) return;
  if (xf_.b == 0 && xf_.c == 0 && !(xf_.a == 1 && xf_.d == 1 && xf_.tx == 0 && xf_.ty == 0)) {
    // Tile in output pixels: the pieces stay upright blits. (SDL 2.26's software renderer also crashes on
    // mirrored copies of large textures, which a y-up camera would otherwise make.) A mirrored axis shows the
    // pattern mirrored, which a repeating backdrop does not reveal; scrolling keeps its direction in the world.
    const float x0 = xf_.a * dst.x + xf_.tx, x1 = xf_.a * dst.right() + xf_.tx;
    const float y0 = xf_.d * dst.y + xf_.ty, y1 = xf_.d * dst.bottom() + xf_.ty;
    const RectF out{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    const Vec2 t{std::fabs(xf_.a) * tile.x, std::fabs(xf_.d) * tile.y};
    const Vec2 o{xf_.a < 0 ? -offset.x : offset.x, xf_.d < 0 ? -offset.y : offset.y};
    const Affine2 saved = xf_;
    xf_ = Affine2::identity();
    drawTiled(tex, out, t, o, tint, occupied, soft);
    xf_ = saved;
    return;
  }
  // A tile within a pixel of the texture's own size on an upright output is drawn at exactly that size, on whole
  // pixels, with plain copies: every piece an unscaled blit. The pattern moves by less than a pixel per tile.
  if (xf_.a == 1 && xf_.d == 1 && xf_.b == 0 && xf_.c == 0) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw > 0 && th > 0 && std::fabs(tile.x - float(tw)) <= 1.0f && std::fabs(tile.y - float(th)) <= 1.0f) {
      const int x0 = int(std::lround(dst.x)), y0 = int(std::lround(dst.y));
      const int x1 = std::min(int(std::lround(dst.right())), width()), y1 = std::min(int(std::lround(dst.bottom())), height());
      // Where the repeats start: the one at the output's centre lies where the exact tile puts it, so whole-pixel
      // repeats drift from the exact pattern by under a pixel each out to the edges. (Counted from the rectangle's
      // corner, often far off screen, the drift reached many pixels: the pattern jumped when a zoomed layer
      // switched from its stretched texture to one of the new size.)
      const int sx = repeatStart(dst.x, offset.x, tile.x, tw, 0.5f * float(width()), x0);
      const int sy = repeatStart(dst.y, offset.y, tile.y, th, 0.5f * float(height()), y0);
      const SDL_Color c = toSdlColor(tint);
      if (soft && compositesSoft() && !record_ && blend_ != BlendMode::Multiply && soft->w == tw && soft->h == th) {
        // Copied by the canvas itself: every repeat in one pass down the rows, each row cut to what it holds.
        flush();
        SDL_RenderFlush(renderer_);
        compositeTiled(surface_, *soft, sx, sy, {x0, y0, x1 - x0, y1 - y0}, blend_, c);
        stats_.submits++;
        return;
      }
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      // Copied by the canvas itself, rows are cut to what they hold: whole tiles are fewer copies.
      if (soft && compositesSoft()) occupied = nullptr;
      auto copy = [&](SDL_Rect src, SDL_Rect out) {
        // Cut to the output: off-screen parts cost nothing.
        if (out.x < 0) src.x -= out.x, src.w += out.x, out.w += out.x, out.x = 0;
        if (out.y < 0) src.y -= out.y, src.h += out.y, out.h += out.y, out.y = 0;
        if (out.x + out.w > x1) src.w -= out.x + out.w - x1, out.w = x1 - out.x;
        if (out.y + out.h > y1) src.h -= out.y + out.h - y1, out.h = y1 - out.y;
        if (out.w <= 0 || out.h <= 0) return;
        if (!software_) {
          // A GPU takes the pieces as one batch of quads: a copy each would be a draw call each.
          use(tex, blend_);
          const float u0 = float(src.x) / float(tw), u1 = float(src.x + src.w) / float(tw);
          const float v0 = float(src.y) / float(th), v1 = float(src.y + src.h) / float(th);
          const float px0 = float(out.x), px1 = float(out.x + out.w), py0 = float(out.y), py1 = float(out.y + out.h);
          const int a = vertex({px0, py0}, c, {u0, v0});
          vertex({px1, py0}, c, {u1, v0});
          vertex({px1, py1}, c, {u1, v1});
          vertex({px0, py1}, c, {u0, v1});
          quad(a, a + 1, a + 2, a + 3);
          return;
        }
        blit(tex, src, out, soft);
      };
      for (int ty = sy; ty < y1; ty += th) {
        if (ty + th <= std::max(y0, 0)) continue;
        for (int tx = sx; tx < x1; tx += tw) {
          if (tx + tw <= std::max(x0, 0)) continue;
          if (!occupied) {
            const int ax = std::max(tx, x0), ay = std::max(ty, y0);
            const int bx = std::min(tx + tw, x1), by = std::min(ty + th, y1);
            copy({ax - tx, ay - ty, bx - ax, by - ay}, {ax, ay, bx - ax, by - ay});
            continue;
          }
          for (const RectF& o : *occupied) {
            const int sx = int(std::lround(o.x * float(tw))), sy = int(std::lround(o.y * float(th)));
            const int sw = int(std::lround(o.right() * float(tw))) - sx, sh = int(std::lround(o.bottom() * float(th))) - sy;
            int ax = std::max(tx + sx, x0), ay = std::max(ty + sy, y0);
            int bx = std::min(tx + sx + sw, x1), by = std::min(ty + sy + sh, y1);
            if (bx <= ax || by <= ay) continue;
            copy({ax - tx, ay - ty, bx - ax, by - ay}, {ax, ay, bx - ax, by - ay});
          }
        }
      }
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      return;
    }
  }
  // Scaled on an upright output, headless: the canvas stretches the pixels itself (a zoomed view, until the
  // tile's texture is made again at the new size).
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  const bool softScaled = soft && compositesSoft() && blend_ != BlendMode::Multiply && xf_.a == 1 && xf_.d == 1 &&
                          xf_.b == 0 && xf_.c == 0 && tw == soft->w && th == soft->h;
  if (softScaled) {
    // Every repeat in one pass down the rows, each column's texel worked out once.
    flush();
    SDL_RenderFlush(renderer_);
    const SDL_Rect clip{int(std::lround(dst.x)), int(std::lround(dst.y)), int(std::lround(dst.right())) - int(std::lround(dst.x)),
                        int(std::lround(dst.bottom())) - int(std::lround(dst.y))};
    const float fx = offset.x - std::floor(offset.x), fy = offset.y - std::floor(offset.y);
    compositeTiledScaled(surface_, *soft, dst.x - fx * tile.x, dst.y - fy * tile.y, tile.x / float(tw), tile.y / float(th),
                         clip, blend_, toSdlColor(tint));
    countSubmit();
    return;
  }
  auto piece = [&](const RectF& part, const RectF& uv) { drawTextureRect(tex, part, tint, &uv); };
  // Texture coordinate at the rectangle's corner is `offset`; cut the rectangle where it crosses a whole number.
  const float u0 = offset.x, u1 = offset.x + dst.w / tile.x;
  const float v0 = offset.y, v1 = offset.y + dst.h / tile.y;
  for (float tv = std::floor(v0); tv < v1; tv += 1) {
    const float va = std::max(tv, v0), vb = std::min(tv + 1, v1);
    if (vb <= va) continue;
    for (float tu = std::floor(u0); tu < u1; tu += 1) {
      const float ua = std::max(tu, u0), ub = std::min(tu + 1, u1);
      if (ub <= ua) continue;
      if (occupied) {
        // Only the parts of this repeat that hold something: the rest would blend nothing.
        for (const RectF& o : *occupied) {
          const float oa = std::max(tu + o.x, ua), ob = std::min(tu + o.right(), ub);
          const float pa = std::max(tv + o.y, va), pb = std::min(tv + o.bottom(), vb);
          if (ob <= oa || pb <= pa) continue;
          RectF part{dst.x + (oa - u0) * tile.x, dst.y + (pa - v0) * tile.y, (ob - oa) * tile.x, (pb - pa) * tile.y};
          RectF uv{oa - tu, pa - tv, ob - oa, pb - pa};
          piece(part, uv);
        }
        continue;
      }
      RectF part{dst.x + (ua - u0) * tile.x, dst.y + (va - v0) * tile.y, (ub - ua) * tile.x, (vb - va) * tile.y};
      RectF uv{ua - tu, va - tv, ub - ua, vb - va};
      piece(part, uv);
    }
  }
}

void Canvas::drawGeometry(SDL_Texture* tex, std::span<const SDL_Vertex> verts, std::span<const int> indices) {
  if (verts.empty() || indices.empty()) return;
  use(tex, blend_);
  const int base = int(verts_.size());
  for (const SDL_Vertex& v : verts) {
    Vec2 p = xf_.apply({v.position.x, v.position.y});
    verts_.push_back(SDL_Vertex{{p.x, p.y}, v.color, v.tex_coord});
  }
  for (int k : indices) idx_.push_back(base + k);
}

// ---------------------------------------------------------------------------------------------
void Canvas::setSoftTarget(std::vector<uint32_t>* pixels, int w, int h, int ox, int oy) {
  flush();
  softPixels_ = pixels && w > 0 && h > 0 && pixels->size() >= size_t(w) * size_t(h) ? pixels : nullptr;
  softW_ = softPixels_ ? w : 0;
  softH_ = softPixels_ ? h : 0;
  softX_ = softPixels_ ? ox : 0;
  softY_ = softPixels_ ? oy : 0;
  softMissed_ = false;
}

void Canvas::setTarget(RenderTarget* target) {
  flush();
  clearNow();
  SDL_SetRenderTarget(renderer_, target && target->valid() ? target->texture() : nullptr);
  target_ = target && target->valid() ? target : nullptr;
  if (record_) record_->push_back({nullptr, SDL_BLENDMODE_NONE, Submit::Kind::Target, {}, target_ ? target_->texture() : nullptr, {}, {}});
}

bool Canvas::readPixels(std::vector<uint32_t>& out, int& w, int& h) {
  flush();
  w = width();
  h = height();
  if (w <= 0 || h <= 0) return false;
  out.resize(size_t(w) * size_t(h));
  clearNow();
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
}

uint32_t Canvas::readPixel(int x, int y) {
  flush();
  clearNow();
  SDL_Rect r{x, y, 1, 1};
  uint32_t p = 0;
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return 0;
  return p;
}

namespace {

// An SDL stream that appends to a byte vector: the PNG is made in memory, so the file write can be checked whole.
SDL_RWops* memoryWriter(std::vector<unsigned char>& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* c, Sint64, int) -> Sint64 { return SDL_SetError("not seekable"), -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    auto* v = static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
    const auto* b = static_cast<const unsigned char*>(p);
    v->insert(v->end(), b, b + size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

// Writes all of `bytes` to `path`; false with the reason when any step fails (a full disk shows at write or close).
bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool Canvas::savePng(const std::string& path, std::string* error) {
  // A NUL would silently cut the path short and write the file somewhere else.
  if (path.empty() || path.find('\0') != std::string::npos) {
    if (error) *error = "canvas: not a usable file name (empty or holding a NUL byte)";
    return false;
  }
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!readPixels(px, w, h)) {
    if (error) *error = std::string("canvas: cannot read pixels: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    if (error) *error = std::string("canvas: cannot wrap pixels: ") + SDL_GetError();
    return false;
  }
  std::vector<unsigned char> png;
  SDL_RWops* rw = memoryWriter(png);
  const bool encoded = rw && IMG_SavePNG_RW(s, rw, 1) == 0 && !png.empty();
  SDL_FreeSurface(s);
  if (!encoded) {
    if (error) *error = std::string("canvas: cannot encode the PNG: ") + IMG_GetError();
    return false;
  }
  std::string why;
  if (!writeWhole(path, png, why)) {
    if (error) *error = "canvas: cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace ke
