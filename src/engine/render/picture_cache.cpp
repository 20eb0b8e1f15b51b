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

void PictureCache::clear() {
  target_ = RenderTarget();
  if (fromSoft_) SDL_DestroyTexture(fromSoft_);
  fromSoft_ = nullptr;
  soft_ = SoftImage();
  key_ = look_ = 0;
  windowed_ = false;
  w_ = h_ = 0;
  madeA_ = madeD_ = 0;
}

uint64_t PictureCache::mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

SDL_Texture* PictureCache::texture(Canvas& c) {
  if (target_.valid()) return target_.texture();
  if (!fromSoft_ && !soft_.empty()) {
    fromSoft_ = SDL_CreateTexture(c.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, soft_.w, soft_.h);
    if (fromSoft_) {
      SDL_UpdateTexture(fromSoft_, nullptr, soft_.px.data(), soft_.w * 4);
      SDL_SetTextureBlendMode(fromSoft_, SDL_BLENDMODE_BLEND);
    }
  }
  return fromSoft_;
}

bool PictureCache::build(Canvas& c, const Affine2& xf, const RectF& r, BlendMode mode,
                         const std::function<void(Canvas&)>& paint, bool layered) {
  const int x0 = int(std::floor(r.x)) - 1, y0 = int(std::floor(r.y)) - 1;
  const int w = int(std::ceil(r.right())) + 1 - x0, h = int(std::ceil(r.bottom())) + 1 - y0;
  if (w <= 0 || h <= 0) return false;
  const Affine2 savedXf = c.transform();
  const BlendMode savedBlend = c.blend();
  // Light adds onto black (alpha stays full under additive blending); shapes go onto clear.
  const Color ground = mode == BlendMode::Add ? Color{0, 0, 0, 1} : Color{0, 0, 0, 0};
  const Affine2 local = Affine2::translation(float(-x0), float(-y0)) * xf;
  // Shapes are written unblended onto clear: the copy holds their colour with straight alpha, as they would blend.
  const BlendMode paintMode = mode == BlendMode::Add ? BlendMode::Add : (layered ? BlendMode::Alpha : BlendMode::None);
  RenderTarget rt;
  SoftImage soft;
  bool made = false;
  if (c.isHeadless()) {
    // Painted on the CPU, straight into the pixels the headless canvas copies from: no texture is needed.
    std::vector<uint32_t> px(size_t(w) * size_t(h));  // clear already
    c.setSoftTarget(&px, w, h);
    if (mode == BlendMode::Add) c.clear(ground);
    c.setTransform(local);
    c.setBlend(paintMode);
    paint(c);
    c.flush();
    made = !c.softTargetMissed();
    c.setSoftTarget(nullptr, 0, 0);
    if (made) {
      if (layered) unpremultiply(px);
      soft.assign(std::move(px), w, h);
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
      }
    }
    c.setTarget(savedTarget);
  }
  c.setTransform(savedXf);
  c.setBlend(savedBlend);
  clear();
  target_ = std::move(rt);
  soft_ = std::move(soft);
  w_ = w;
  h_ = h;
  worldOrigin_ = xf.inverse().apply({float(x0), float(y0)});
  madeA_ = xf.a;
  madeD_ = xf.d;
  ++builds_;
  c.notePictureMade();
  return true;
}

void PictureCache::draw(DrawContext& ctx, const RectF& bounds, uint64_t digest, BlendMode mode,
                        const std::function<void(Canvas&)>& paint, bool layered, const Vec2* anchor) {
  Canvas& c = ctx.canvas;
  const Affine2 xf = c.transform();
  auto live = [&] {
    const BlendMode saved = c.blend();
    c.setBlend(mode);
    paint(c);
    c.setBlend(saved);
  };
  if (!c.software() || xf.b != 0 || xf.c != 0 || xf.a == 0 || xf.d == 0 || (layered && !c.compositesSoft())) {
    if (key_) clear();
    live();
    return;
  }
  const float ax = xf.a * bounds.x + xf.tx, bx = xf.a * bounds.right() + xf.tx;
  const float ay = xf.d * bounds.y + xf.ty, by = xf.d * bounds.bottom() + xf.ty;
  RectF r{std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
  const bool offScreen = r.right() < 0 || r.x > float(c.width()) || r.bottom() < 0 || r.y > float(c.height());
  if (offScreen && !c.warming()) return;
  // Where the kept picture's top left corner is drawn now.
  auto originNow = [&] { return anchor ? worldOrigin_ + (*anchor - anchor_) : worldOrigin_; };
  bool refit = false;
  if (anchor && r.w * r.h > float(kMaxPixels)) {
    // Too large to keep whole: the part within a margin of the view (a quarter of it each way), made again when
    // what shows would reach past the kept part.
    const float mx = 0.25f * float(c.width()), my = 0.25f * float(c.height());
    const float x0 = std::max(r.x, -mx), y0 = std::max(r.y, -my);
    const float x1 = std::min(r.right(), float(c.width()) + mx), y1 = std::min(r.bottom(), float(c.height()) + my);
    if (x1 <= x0 || y1 <= y0) return;
    if (key_ && windowed_) {
      const Vec2 at = xf.apply(originNow());
      const float sx0 = std::max(r.x, 0.0f), sy0 = std::max(r.y, 0.0f);
      const float sx1 = std::min(r.right(), float(c.width())), sy1 = std::min(r.bottom(), float(c.height()));
      refit = sx0 < at.x + 1 || sy0 < at.y + 1 || sx1 > at.x + float(w_) - 1 || sy1 > at.y + float(h_) - 1;
    }
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  // The picture is the same wherever the camera stands, but not at another zoom.
  const uint64_t look = mix(digest, &mode, sizeof mode);
  uint64_t key = mix(look, &xf.a, sizeof xf.a);
  key = mix(key, &xf.d, sizeof xf.d);
  bool stretch = false;
  if (refit && key == key_) {
    // The view moved off the kept part: made again at once when this frame's turn allows, else drawn live.
    if (c.takeCopyTurn() && build(c, xf, r, mode, paint, layered) && !(layered && soft_.empty())) {
      key_ = key;
      look_ = look;
      windowed_ = true;
      anchor_ = *anchor;
    } else {
      live();
      return;
    }
  } else if (key != key_) {
    streak_ = key == pendingKey_ ? streak_ + 1 : 1;
    pendingKey_ = key;
    // The same picture at another zoom: drawn stretched while the zoom moves, made again once it rests (or when
    // the stretch would grow past a quarter octave).
    const float kx = key_ && look == look_ ? xf.a / madeA_ : 0, ky = key_ && look == look_ ? xf.d / madeD_ : 0;
    const bool canStretch = kx > 0 && ky > 0 && (c.compositesSoft() ? !soft_.empty() : !layered);
    const bool near = canStretch && std::max(kx, 1 / kx) <= kMaxStretch && std::max(ky, 1 / ky) <= kMaxStretch;
    const bool wanted = c.warming() || streak_ >= 3 || (canStretch && !near);
    const bool made = wanted && r.w * r.h <= float(kMaxPixels) && ((layered && !sharesTurns) || c.takeCopyTurn()) &&
                      build(c, xf, r, mode, paint, layered) && !(layered && soft_.empty());
    if (made) {
      key_ = key;
      look_ = look;
      windowed_ = anchor && r.w * r.h < (std::fabs(bx - ax) * std::fabs(by - ay)) - 0.5f;
      if (anchor) anchor_ = *anchor;
    } else if (canStretch) {
      stretch = true;
    } else {
      if (key_) clear();
      if (!offScreen) live();
      return;
    }
  }
  if (offScreen) return;
  const SoftImage* soft = soft_.empty() ? nullptr : &soft_;
  SDL_Texture* tex = soft && c.compositesSoft() ? nullptr : texture(c);
  if (!tex && !(soft && c.compositesSoft())) {
    live();
    return;
  }
  const Vec2 origin = originNow();
  const Vec2 at = xf.apply(origin);
  SDL_Rect dst{int(std::lround(at.x)), int(std::lround(at.y)), w_, h_};
  if (stretch) {
    // Corners placed by the view, so the stretched picture covers what the exact one would.
    const Vec2 end = xf.apply(origin + Vec2{float(w_) / madeA_, float(h_) / madeD_});
    dst.w = int(std::lround(end.x)) - dst.x;
    dst.h = int(std::lround(end.y)) - dst.y;
    if (dst.w <= 0 || dst.h <= 0) return;
  }
  const BlendMode saved = c.blend();
  c.setBlend(mode);
  c.blit(tex, {0, 0, w_, h_}, dst, soft);
  c.setBlend(saved);
}

}  // namespace ke
