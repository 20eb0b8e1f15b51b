#include "engine/render/picture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ke {

namespace {

// Blended onto clear, colour comes out multiplied by alpha: back to straight alpha.
void unpremultiply(std::vector<uint32_t>& px) {
  for (uint32_t& p : px) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) {
      if (a == 0) p = 0;
      continue;
    }
    const uint32_t rr = std::min(255u, ((p >> 16) & 0xff) * 255u / a);
    const uint32_t gg = std::min(255u, ((p >> 8) & 0xff) * 255u / a);
    const uint32_t bb = std::min(255u, (p & 0xff) * 255u / a);
    p = (a << 24) | (rr << 16) | (gg << 8) | bb;
  }
}

}  // namespace

PictureCache::~PictureCache() { clear(); }

void PictureCache::release(Picture& p) {
  for (Tile& t : p.tiles)
    if (t.fromSoft) SDL_DestroyTexture(t.fromSoft);
  p = Picture();
}

void PictureCache::clear() {
  release(cur_);
  release(next_);
}

void PictureCache::offView() {
  if (!seen_ || (cur_.empty() && next_.empty())) return;
  if (++offFrames_ < kForgetFrames) return;
  clear();
  seen_ = false;
  letGo_ = true;
  offFrames_ = 0;
  pendingKey_ = 0;
  streak_ = 0;
}

uint64_t PictureCache::mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

SDL_Texture* PictureCache::texture(Canvas& c, Tile& t) {
  if (t.target.valid()) return t.target.texture();
  if (!t.fromSoft && !t.soft.empty()) {
    t.fromSoft = SDL_CreateTexture(c.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.soft.w, t.soft.h);
    if (t.fromSoft) {
      SDL_UpdateTexture(t.fromSoft, nullptr, t.soft.px.data(), t.soft.w * 4);
      SDL_SetTextureBlendMode(t.fromSoft, SDL_BLENDMODE_BLEND);
    }
  }
  return t.fromSoft;
}

void PictureCache::layout(Picture& p, uint64_t key, uint64_t look, const Affine2& xf, const RectF& r, Vec2 anchor) {
  p = Picture();
  p.key = key;
  p.look = look;
  p.a = xf.a;
  p.d = xf.d;
  p.xf = xf;
  p.x0 = int(std::floor(r.x)) - 1;
  p.y0 = int(std::floor(r.y)) - 1;
  p.w = std::max(0, int(std::ceil(r.right())) + 1 - p.x0);
  p.h = std::max(0, int(std::ceil(r.bottom())) + 1 - p.y0);
  p.cols = (p.w + kTile - 1) / kTile;
  p.rows = (p.h + kTile - 1) / kTile;
  p.tiles.resize(size_t(p.cols) * size_t(p.rows));
  p.worldOrigin = xf.inverse().apply({float(p.x0), float(p.y0)});
  p.anchor = anchor;
  p.large = double(p.w) * double(p.h) > double(kMaxPixels);
}

SDL_Rect PictureCache::placeTile(const Picture& p, const Affine2& xf, int i, int j) const {
  const int u = i * kTile, v = j * kTile;
  const int tw = std::min(kTile, p.w - u), th = std::min(kTile, p.h - v);
  const Vec2 origin = originOf(p);
  const Vec2 at = xf.apply(origin);
  if (xf.a == p.a && xf.d == p.d) return {int(std::lround(at.x)) + u, int(std::lround(at.y)) + v, tw, th};
  const Vec2 c0 = xf.apply(origin + Vec2{float(u) / p.a, float(v) / p.d});
  const Vec2 c1 = xf.apply(origin + Vec2{float(u + tw) / p.a, float(v + th) / p.d});
  const int x0 = int(std::lround(c0.x)), y0 = int(std::lround(c0.y));
  return {x0, y0, int(std::lround(c1.x)) - x0, int(std::lround(c1.y)) - y0};
}

bool PictureCache::buildTile(Canvas& c, Picture& p, int i, int j, BlendMode mode,
                             const std::function<void(Canvas&)>& paint, bool layered) {
  Tile& tile = p.tiles[size_t(j) * size_t(p.cols) + size_t(i)];
  const int ox = p.x0 + i * kTile, oy = p.y0 + j * kTile;
  const int w = std::min(kTile, p.w - i * kTile), h = std::min(kTile, p.h - j * kTile);
  if (w <= 0 || h <= 0) return false;
  const Affine2 savedXf = c.transform();
  const BlendMode savedBlend = c.blend();
  // Light adds onto black (alpha stays full under additive blending); shapes go onto clear.
  const Color ground = mode == BlendMode::Add ? Color{0, 0, 0, 1} : Color{0, 0, 0, 0};
  // Painted in the whole picture's pixels (the rasteriser writes only this tile's window), so corners snap as
  // in one picture and neighbouring tiles join; a render target sees the tile's own.
  // What moved with the anchor since the layout is moved back, so every tile shows the picture as laid out.
  const Vec2 moved = anchorNow_ - p.anchor;
  Affine2 whole = Affine2::translation(float(-p.x0), float(-p.y0)) * p.xf;
  if (moved.x != 0 || moved.y != 0) whole = whole * Affine2::translation(-moved.x, -moved.y);
  const Affine2 local = Affine2::translation(float(-(ox - p.x0)), float(-(oy - p.y0))) * whole;
  // Shapes are written unblended onto clear: the copy holds their colour with straight alpha, as they would blend.
  const BlendMode paintMode = mode == BlendMode::Add ? BlendMode::Add : (layered ? BlendMode::Alpha : BlendMode::None);
  RenderTarget rt;
  SoftImage soft;
  bool made = false;
  if (c.isHeadless()) {
    // Painted on the CPU, straight into the pixels the headless canvas copies from: no texture is needed.
    std::vector<uint32_t> px(size_t(w) * size_t(h));  // clear already
    c.setSoftTarget(&px, w, h, ox - p.x0, oy - p.y0);
    if (mode == BlendMode::Add) c.clear(ground);
    c.setTransform(whole);
    c.setBlend(paintMode);
    paint(c);
    c.flush();
    made = !c.softTargetMissed();
    c.setSoftTarget(nullptr, 0, 0);
    if (made) {
      if (layered) unpremultiply(px);
      soft.assign(std::move(px), w, h);
      // A panel's picture may leave its plain middle clear (filled flat by its owner): the copy skips it.
      if (layered) soft.findRuns();
    }
  }
  if (!made) {
    rt = c.makeTarget(w, h);
    if (!rt.valid()) {
      c.setTransform(savedXf);
      c.setBlend(savedBlend);
      return false;
    }
    RenderTarget* savedTarget = c.target();
    c.setTarget(&rt);
    c.clear(ground);
    c.setTransform(local);
    c.setBlend(paintMode);
    paint(c);
    c.flush();
    if (c.isHeadless()) {
      std::vector<uint32_t> px;
      int pw = 0, ph = 0;
      if (c.readPixels(px, pw, ph)) {
        if (layered) unpremultiply(px);
        soft.assign(std::move(px), pw, ph);
        if (layered) soft.findRuns();
      }
    }
    c.setTarget(savedTarget);
  }
  c.setTransform(savedXf);
  c.setBlend(savedBlend);
  if (tile.fromSoft) SDL_DestroyTexture(tile.fromSoft);
  tile.fromSoft = nullptr;
  tile.target = std::move(rt);
  tile.soft = std::move(soft);
  tile.made = !(layered && tile.soft.empty());
  ++builds_;
  c.notePictureMade();
  return tile.made;
}

bool PictureCache::buildTiles(Canvas& c, Picture& p, const Affine2& xf, BlendMode mode,
                              const std::function<void(Canvas&)>& paint, bool layered, bool force, bool all,
                              int margin) {
  const int W = c.width(), H = c.height();
  bool ready = true;
  // A large picture is never made whole: near the view only, and what the view left far behind is let go.
  if (p.large) {
    all = false;
    margin = std::max(margin, kTile);
    const int far = 3 * kTile;
    for (int j = 0; j < p.rows; ++j)
      for (int i = 0; i < p.cols; ++i) {
        Tile& t = p.tiles[size_t(j) * size_t(p.cols) + size_t(i)];
        if (!t.made) continue;
        const SDL_Rect d = placeTile(p, xf, i, j);
        if (d.x < W + far && d.y < H + far && d.x + d.w > -far && d.y + d.h > -far) continue;
        if (t.fromSoft) SDL_DestroyTexture(t.fromSoft);
        t = Tile();
      }
  }
  // Tiles on the output first, then those about to come into view while the budget lasts.
  for (int pass = 0; pass < 2; ++pass) {
    const int m = pass == 0 ? 0 : margin;
    if (pass == 1 && !all && margin <= 0) break;
    for (int j = 0; j < p.rows; ++j)
      for (int i = 0; i < p.cols; ++i) {
        Tile& t = p.tiles[size_t(j) * size_t(p.cols) + size_t(i)];
        if (t.made) continue;
        const SDL_Rect d = placeTile(p, xf, i, j);
        const bool in = d.x < W + m && d.y < H + m && d.x + d.w > -m && d.y + d.h > -m && d.w > 0 && d.h > 0;
        if (!all && !in) continue;
        const int px = std::min(kTile, p.w - i * kTile) * std::min(kTile, p.h - j * kTile);
        const bool onScreen = pass == 0 && in;
        bool turn = all;
        if (!turn && force && onScreen) {
          c.spendPictureBudget(px);
          turn = true;
        }
        if (!turn) turn = c.takePictureBudget(px);
        const bool made = turn && buildTile(c, p, i, j, mode, paint, layered);
        if (!made && onScreen) ready = false;
      }
  }
  return ready;
}

bool PictureCache::blitPicture(Canvas& c, Picture& p, const Affine2& xf, BlendMode mode) {
  const int W = c.width(), H = c.height();
  const bool own = c.compositesSoft();
  struct Piece {
    Tile* t;
    SDL_Rect dst;
  };
  Piece pieces[64];
  std::vector<Piece> many;
  int n = 0;
  for (int j = 0; j < p.rows; ++j)
    for (int i = 0; i < p.cols; ++i) {
      const SDL_Rect d = placeTile(p, xf, i, j);
      if (d.w <= 0 || d.h <= 0 || d.x >= W || d.y >= H || d.x + d.w <= 0 || d.y + d.h <= 0) continue;
      Tile& t = p.tiles[size_t(j) * size_t(p.cols) + size_t(i)];
      if (!t.made) return false;
      if (!(own && !t.soft.empty()) && !texture(c, t)) return false;
      if (n < 64) pieces[n++] = {&t, d};
      else many.push_back({&t, d});
    }
  const BlendMode saved = c.blend();
  c.setBlend(mode);
  auto put = [&](const Piece& q) {
    const SoftImage* soft = q.t->soft.empty() ? nullptr : &q.t->soft;
    SDL_Texture* tex = soft && own ? nullptr : texture(c, *q.t);
    const int tw = soft ? soft->w : (q.t->target.valid() ? q.t->target.width() : q.dst.w);
    const int th = soft ? soft->h : (q.t->target.valid() ? q.t->target.height() : q.dst.h);
    c.blit(tex, {0, 0, tw, th}, q.dst, soft);
  };
  for (int k = 0; k < n; ++k) put(pieces[k]);
  for (const Piece& q : many) put(q);
  c.setBlend(saved);
  return true;
}

bool PictureCache::ready(const Canvas& c, const RectF& bounds, uint64_t digest, BlendMode mode) const {
  const Affine2 xf = c.transform();
  if (cur_.empty() || !c.software() || !c.compositesSoft() || c.warming() || xf.b != 0 || xf.c != 0 || xf.a == 0 ||
      xf.d == 0)
    return false;
  const float ax = xf.a * bounds.x + xf.tx, bx = xf.a * bounds.right() + xf.tx;
  const float ay = xf.d * bounds.y + xf.ty, by = xf.d * bounds.bottom() + xf.ty;
  if (std::max(ax, bx) < 0 || std::min(ax, bx) > float(c.width()) || std::max(ay, by) < 0 ||
      std::min(ay, by) > float(c.height()))
    return false;
  uint64_t key = mix(mix(digest, &mode, sizeof mode), &xf.a, sizeof xf.a);
  key = mix(key, &xf.d, sizeof xf.d);
  if (key != cur_.key) return false;
  const int W = c.width(), H = c.height();
  for (int j = 0; j < cur_.rows; ++j)
    for (int i = 0; i < cur_.cols; ++i) {
      const SDL_Rect d = placeTile(cur_, xf, i, j);
      if (d.w <= 0 || d.h <= 0 || d.x >= W || d.y >= H || d.x + d.w <= 0 || d.y + d.h <= 0) continue;
      const Tile& t = cur_.tiles[size_t(j) * size_t(cur_.cols) + size_t(i)];
      if (!t.made || t.soft.empty()) return false;
    }
  return true;
}

bool PictureCache::draw(DrawContext& ctx, const RectF& bounds, uint64_t digest, BlendMode mode,
                        const std::function<void(Canvas&)>& paint, bool layered, const Vec2* anchor) {
  Canvas& c = ctx.canvas;
  anchorNow_ = anchor ? *anchor : Vec2{0, 0};
  const Affine2 xf = c.transform();
  auto live = [&] {
    const BlendMode saved = c.blend();
    c.setBlend(mode);
    paint(c);
    c.setBlend(saved);
  };
  if (!c.software() || xf.b != 0 || xf.c != 0 || xf.a == 0 || xf.d == 0 || (layered && !c.compositesSoft())) {
    if (held() || !next_.empty()) clear();
    live();
    return false;
  }
  const float ax = xf.a * bounds.x + xf.tx, bx = xf.a * bounds.right() + xf.tx;
  const float ay = xf.d * bounds.y + xf.ty, by = xf.d * bounds.bottom() + xf.ty;
  const RectF r{std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
  const bool offScreen = r.right() < 0 || r.x > float(c.width()) || r.bottom() < 0 || r.y > float(c.height());
  if (offScreen && !c.warming()) {
    offView();
    return false;
  }
  if (!offScreen && !c.warming()) {
    seen_ = true;
    offFrames_ = 0;
  }
  // The picture is the same wherever the camera stands, but not at another zoom.
  const uint64_t look = mix(digest, &mode, sizeof mode);
  uint64_t key = mix(look, &xf.a, sizeof xf.a);
  key = mix(key, &xf.d, sizeof xf.d);
  const bool warming = c.warming();
  if (key == cur_.key) {
    if (!next_.empty()) release(next_);
    // Tiles scrolling into view are made now; those about to, while the frame's budget lasts.
    buildTiles(c, cur_, xf, mode, paint, layered, true, warming, kTile);
    if (offScreen) return false;
    if (blitPicture(c, cur_, xf, mode)) return true;
    live();
    return false;
  }
  streak_ = key == pendingKey_ ? streak_ + 1 : 1;
  pendingKey_ = key;
  auto within = [&](const Picture& p) {
    if (p.empty() || p.look != look) return false;
    const float kx = xf.a / p.a, ky = xf.d / p.d;
    return kx > 0 && ky > 0 && std::max(kx, 1 / kx) <= kMaxStretch && std::max(ky, 1 / ky) <= kMaxStretch;
  };
  // The same picture at another zoom: drawn stretched while the zoom moves, made again once it rests (or when
  // the stretch would grow past a quarter octave).
  const bool sameLook = !cur_.empty() && cur_.look == look && xf.a / cur_.a > 0 && xf.d / cur_.d > 0;
  const bool canStretch = sameLook && (!layered || c.compositesSoft());
  const bool near = canStretch && within(cur_);
  if (!sameLook && held()) release(cur_);
  const bool wanted = warming || streak_ >= 3 || (canStretch && !near);
  if (wanted && r.w * r.h <= float(kMaxLaidOut)) {
    // A picture being made at a zoom the view is still close to is finished, unless the zoom has come to rest
    // elsewhere: a fast glide then still gets pictures, not a restart every frame.
    if (!(next_.key == key || (streak_ < 3 && within(next_)))) {
      release(next_);
      layout(next_, key, look, xf, r, anchorNow_);
    }
    if (buildTiles(c, next_, xf, mode, paint, layered, layered && !letGo_, warming, 0)) {
      letGo_ = false;
      std::swap(cur_, next_);
      release(next_);
      if (offScreen) return false;
      if (blitPicture(c, cur_, xf, mode)) return true;
      live();
      return false;
    }
  }
  if (offScreen) return false;
  if (canStretch) {
    // Parts of the kept picture a zoom out uncovers are made at its own zoom.
    buildTiles(c, cur_, xf, mode, paint, layered, true, false, 0);
    if (blitPicture(c, cur_, xf, mode)) return true;
  }
  live();
  return false;
}

}  // namespace ke
