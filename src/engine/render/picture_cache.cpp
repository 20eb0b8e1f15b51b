#include "engine/render/picture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ke {

PictureCache::~PictureCache() { clear(); }

void PictureCache::clear() {
  target_ = RenderTarget();
  soft_ = SoftImage();
  key_ = 0;
  w_ = h_ = 0;
}

uint64_t PictureCache::mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

bool PictureCache::build(Canvas& c, const Affine2& xf, const RectF& r, BlendMode mode,
                         const std::function<void(Canvas&)>& paint, bool layered) {
  clear();
  const int x0 = int(std::floor(r.x)) - 1, y0 = int(std::floor(r.y)) - 1;
  const int w = int(std::ceil(r.right())) + 1 - x0, h = int(std::ceil(r.bottom())) + 1 - y0;
  RenderTarget rt = c.makeTarget(w, h);
  if (!rt.valid()) return false;
  RenderTarget* savedTarget = c.target();
  const Affine2 savedXf = c.transform();
  const BlendMode savedBlend = c.blend();
  c.setTarget(&rt);
  // Light adds onto black (alpha stays full under additive blending); shapes go onto clear.
  c.clear(mode == BlendMode::Add ? Color{0, 0, 0, 1} : Color{0, 0, 0, 0});
  c.setTransform(Affine2::translation(float(-x0), float(-y0)) * xf);
  // Shapes are written unblended onto clear: the copy holds their colour with straight alpha, as they would blend.
  c.setBlend(mode == BlendMode::Add ? BlendMode::Add : (layered ? BlendMode::Alpha : BlendMode::None));
  paint(c);
  c.flush();
  if (c.isHeadless()) {
    std::vector<uint32_t> px;
    int pw = 0, ph = 0;
    if (c.readPixels(px, pw, ph)) {
      // Blended onto clear, colour comes out multiplied by alpha: back to straight alpha.
      if (layered)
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
      soft_.assign(std::move(px), pw, ph);
    }
  }
  c.setTarget(savedTarget);
  c.setTransform(savedXf);
  c.setBlend(savedBlend);
  target_ = std::move(rt);
  w_ = w;
  h_ = h;
  worldOrigin_ = xf.inverse().apply({float(x0), float(y0)});
  return true;
}

void PictureCache::draw(DrawContext& ctx, const RectF& bounds, uint64_t digest, BlendMode mode,
                        const std::function<void(Canvas&)>& paint, bool layered) {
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
  const RectF r{std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
  if (r.right() < 0 || r.x > float(c.width()) || r.bottom() < 0 || r.y > float(c.height())) return;  // off screen
  // The picture is the same wherever the camera stands, but not at another zoom.
  uint64_t key = mix(digest, &xf.a, sizeof xf.a);
  key = mix(key, &xf.d, sizeof xf.d);
  key = mix(key, &mode, sizeof mode);
  if (key != key_) {
    streak_ = key == pendingKey_ ? streak_ + 1 : 1;
    pendingKey_ = key;
    if ((streak_ < 3 && !c.warming()) || r.w * r.h > float(kMaxPixels) || (!layered && !c.takeCopyTurn()) || !build(c, xf, r, mode, paint, layered) ||
        (layered && soft_.empty())) {
      if (key_) clear();
      live();
      return;
    }
    key_ = key;
  }
  SDL_Texture* tex = target_.texture();
  const Vec2 at = xf.apply(worldOrigin_);
  const BlendMode saved = c.blend();
  c.setBlend(mode);
  c.blit(tex, {0, 0, w_, h_}, {int(std::lround(at.x)), int(std::lround(at.y)), w_, h_}, soft_.empty() ? nullptr : &soft_);
  c.setBlend(saved);
}

}  // namespace ke
