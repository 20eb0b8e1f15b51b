#include "engine/render/shape_cache.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/picture_cache.hpp"

namespace ke {

ShapeCache::~ShapeCache() { clear(); }

void ShapeCache::clear() {
  for (auto& [k, e] : map_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  map_.clear();
  forgetLit();
  canvas_.forgetAtlasPictures();
}

void ShapeCache::forgetLit() {
  lit_.clear();
  asked_.clear();
  litPixels_ = 0;
}

void ShapeCache::forgetIdle(uint64_t frames, bool pinnedToo) {
  for (auto it = map_.begin(); it != map_.end();) {
    if (frame_ - it->second.lastUsed > frames && (pinnedToo || !it->second.pinned)) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = map_.erase(it);
    } else {
      ++it;
    }
  }
}

void ShapeCache::endFrame() {
  ++frame_;
  if (frame_ % 60 == 0) {
    forgetIdle(kIdleFrames, false);
    std::erase_if(asked_, [this](const auto& kv) { return kv.second.frame + 2 < frame_; });
  }
}

void ShapeCache::forgetUnused() {
  canvas_.flush();  // a pending batch may still use one
  // Squares of the atlas are freed all at once: the next scene warms what it draws again.
  if (canvas_.atlasTexture()) {
    std::erase_if(map_, [](const auto& kv) { return kv.second.inAtlas; });
    forgetLit();
    canvas_.forgetAtlasPictures();
  }
  forgetIdle(2, true);
  // What the next scene wants it warms again.
  for (auto& [k, e] : map_) e.pinned = false;
}

int ShapeCache::bucketFor(float px) {
  // Sizes 8 * 2^(k/4): a drawn size is at most 19% off its bucket, too little to see as blur.
  float k = std::ceil(std::log2(std::max(px, 8.0f) / 8.0f) * 4.0f);
  return int(std::lround(8.0f * std::exp2(k / 4.0f)));
}

ShapeCache::Entry* ShapeCache::entryFor(const SpriteShape& shape, int px, int q, bool mirrored, const Affine2& bake) {
  const uint64_t key = (uint64_t(shape.serial) << 32) | (uint64_t(px) << 12) | (uint64_t(q + 1) << 1) | (mirrored ? 1 : 0);
  auto it = map_.find(key);
  if (it != map_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  if (map_.size() >= maxEntries) clear();  // a runaway of sizes: start over rather than grow without bound
  if (canvas_.atlasTexture()) {
    Entry e;
    if (q >= 0 || mirrored || !drawIntoAtlas(shape, px, e)) return nullptr;
    Entry& kept = map_[key];
    kept = std::move(e);
    return &kept;
  }

  // Local square of half-size `half` onto px x px pixels, with room for the soft edge.
  const float half = shape.radius * (1.0f + 4.0f / float(px)) + 1e-4f;
  const Affine2 savedXf = canvas_.transform();
  const BlendMode savedBlend = canvas_.blend();
  const float k = float(px) / (2.0f * half);
  const Affine2 local = Affine2::translation(float(px) * 0.5f, float(px) * 0.5f) * Affine2::scaling(k, k) * bake;
  SpriteShape solid;
  solid.parts.reserve(shape.parts.size());
  for (const ShapePart& p : shape.parts)
    if (p.kind != ShapePart::Kind::Glow) solid.parts.push_back(p);
  bool ok = false;
  if (canvas_.isHeadless()) {
    // Painted on the CPU by our own filler (as SDL places and blends triangles), with no target switch and no
    // read back: a menu's first frame makes dozens of these.
    pixels_.assign(size_t(px) * size_t(px), 0u);
    canvas_.setSoftTarget(&pixels_, px, px);
    canvas_.setBlend(BlendMode::Alpha);
    canvas_.setTransform(local);
    drawShape(canvas_, solid, Affine2::identity());
    canvas_.flush();
    ok = !canvas_.softTargetMissed();
    canvas_.setSoftTarget(nullptr, 0, 0);
  }
  if (!ok) {
    if (!scratch_.valid() || scratch_.width() < px || scratch_.height() < px) {
      int side = std::max(px, scratch_.valid() ? scratch_.width() : 0);
      scratch_ = canvas_.makeTarget(side, side);
      if (!scratch_.valid()) {
        canvas_.setTransform(savedXf);
        canvas_.setBlend(savedBlend);
        return nullptr;
      }
    }
    RenderTarget* savedTarget = canvas_.target();
    canvas_.setTarget(&scratch_);
    canvas_.clear({0, 0, 0, 0});
    canvas_.setBlend(BlendMode::Alpha);
    canvas_.setTransform(local);
    drawShape(canvas_, solid, Affine2::identity());
    canvas_.flush();
    pixels_.resize(size_t(px) * size_t(px));
    SDL_Rect r{0, 0, px, px};
    ok = SDL_RenderReadPixels(canvas_.renderer(), &r, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), px * 4) == 0;
    canvas_.setTarget(savedTarget);
  }
  canvas_.setTransform(savedXf);
  canvas_.setBlend(savedBlend);
  if (!ok) return nullptr;

  // Blending into a transparent target leaves colour multiplied by alpha; undo it so the texture is straight alpha.
  for (uint32_t& p : pixels_) {
    uint32_t a = p >> 24;
    if (a == 0) {
      p = 0;
      continue;
    }
    if (a == 255) continue;
    uint32_t rr = std::min(255u, ((p >> 16) & 0xff) * 255u / a);
    uint32_t gg = std::min(255u, ((p >> 8) & 0xff) * 255u / a);
    uint32_t bb = std::min(255u, (p & 0xff) * 255u / a);
    p = (a << 24) | (rr << 16) | (gg << 8) | bb;
  }
  SDL_Texture* tex = SDL_CreateTexture(canvas_.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, px, px);
  if (!tex) return nullptr;
  SDL_UpdateTexture(tex, nullptr, pixels_.data(), px * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Upright copies are drawn near their own size, where nearest sampling is as good and much cheaper.
  SDL_SetTextureScaleMode(tex, q >= 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  canvas_.notePictureMade();
  Entry& e = map_[key];
  e.tex = tex;
  e.half = half;
  e.lastUsed = frame_;
  if (q >= 0) e.soft.assign(pixels_.data(), px, px);
  return &e;
}

bool ShapeCache::drawIntoAtlas(const SpriteShape& shape, int px, Entry& e) {
  SDL_Rect square;
  // A picture made in flight switches the GPU's target and waits for it: one a frame, the rest drawn live.
  if (!canvas_.takeCopyTurn() || !canvas_.reserveAtlas(px, square)) return false;
  const float half = shape.radius * (1.0f + 4.0f / float(px)) + 1e-4f;
  const Affine2 savedXf = canvas_.transform();
  const BlendMode savedBlend = canvas_.blend();
  canvas_.beginAtlasPicture(square);
  canvas_.setBlend(BlendMode::Alpha);
  const float k = float(px) / (2.0f * half);
  canvas_.setTransform(Affine2::translation(float(square.x) + float(px) * 0.5f, float(square.y) + float(px) * 0.5f) *
                       Affine2::scaling(k, k));
  SpriteShape solid;
  solid.parts.reserve(shape.parts.size());
  for (const ShapePart& p : shape.parts)
    if (p.kind != ShapePart::Kind::Glow) solid.parts.push_back(p);
  drawShape(canvas_, solid, Affine2::identity());
  canvas_.endAtlasPicture();
  canvas_.setTransform(savedXf);
  canvas_.setBlend(savedBlend);
  canvas_.notePictureMade();
  const float n = float(Canvas::kAtlasSize);
  e.half = half;
  e.lastUsed = frame_;
  e.inAtlas = true;
  e.uv = {float(square.x) / n, float(square.y) / n, float(px) / n, float(px) / n};
  return true;
}

ShapeCache::Entry* ShapeCache::pick(const SpriteShape& shape, const Affine2& m, bool& upright) {
  upright = false;
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  const float px = 2.0f * shape.radius * std::max(sx, sy);
  if (!enabled || shape.serial == 0 || px > float(maxPixels) || px <= 0) return nullptr;
  const int bucket = bucketFor(px);
  // A turn and a uniform scale (maybe mirrored) can be baked into an upright texture.
  const bool similar = std::fabs(sx - sy) <= 0.03f * std::max(sx, sy) &&
                       std::fabs(m.a * m.c + m.b * m.d) <= 0.03f * sx * sy;
  Entry* e = nullptr;
  if (similar && px <= float(rotatedPixels)) {
    const bool mirrored = m.determinant() < 0;
    const int steps = px <= 32 ? 64 : 128;
    const float turn = std::atan2(m.b, m.a) / 6.28318531f;
    const int q = int(((std::lround(turn * float(steps)) % steps) + steps) % steps);
    const Affine2 bake = Affine2::rotation(float(q) * 6.28318531f / float(steps)) *
                         (mirrored ? Affine2::scaling(1, -1) : Affine2::identity());
    e = entryFor(shape, bucket, q, mirrored, bake);
    upright = e != nullptr;
  }
  if (!e) e = entryFor(shape, bucket, -1, false, Affine2::identity());
  return e;
}

void ShapeCache::warm(const SpriteShape& shape, const Affine2& placement) {
  bool upright = false;
  if (Entry* e = pick(shape, canvas_.transform() * placement, upright)) e->pinned = true;
}

void ShapeCache::draw(const SpriteShape& shape, const Affine2& placement, Color tint) {
  const Affine2 m = canvas_.transform() * placement;
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  bool upright = false;
  Entry* e = pick(shape, m, upright);
  if (!e) {
    drawShape(canvas_, shape, placement, tint);
    return;
  }
  const Affine2 saved = canvas_.transform();
  canvas_.setTransform(saved * placement);
  auto glowPart = [&](const ShapePart& p) {
    canvas_.glow(p.centre, p.radius, {p.fill.r * tint.r, p.fill.g * tint.g, p.fill.b * tint.b, p.fill.a * tint.a});
  };
  // Glows listed before the first solid part light the ground under it; later ones shine on top.
  size_t i = 0;
  for (; i < shape.parts.size() && shape.parts[i].kind == ShapePart::Kind::Glow; ++i) glowPart(shape.parts[i]);
  const BlendMode savedBlend = canvas_.blend();
  canvas_.setBlend(BlendMode::Alpha);
  const float h = e->half;
  if (upright) {
    const Vec2 o = m.apply({0, 0});
    const float hs = h * sx;
    canvas_.setTransform(Affine2::identity());
    if (canvas_.compositesSoft() && !e->soft.empty()) canvas_.copySoft(e->tex, e->soft, {o.x - hs, o.y - hs, 2 * hs, 2 * hs}, tint);
    else canvas_.drawTextureRect(e->tex, {o.x - hs, o.y - hs, 2 * hs, 2 * hs}, tint);
    canvas_.setTransform(saved * placement);
  } else {
    const SDL_Color c = toSdlColor(tint);
    const RectF t = e->inAtlas ? e->uv : RectF{0, 0, 1, 1};
    const SDL_Vertex quad[4] = {{{-h, -h}, c, {t.x, t.y}},
                                {{h, -h}, c, {t.right(), t.y}},
                                {{h, h}, c, {t.right(), t.bottom()}},
                                {{-h, h}, c, {t.x, t.bottom()}}};
    static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
    canvas_.drawGeometry(e->inAtlas ? canvas_.atlasTexture() : e->tex, quad, kIdx);
  }
  canvas_.setBlend(savedBlend);
  for (; i < shape.parts.size(); ++i)
    if (shape.parts[i].kind == ShapePart::Kind::Glow) glowPart(shape.parts[i]);
  canvas_.setTransform(saved);
}

bool ShapeCache::drawLit(const SpriteShape& shape, const Affine2& placement, Color tint, float halo, Color haloColour) {
  return lit(shape, placement, tint, halo, haloColour, false);
}

void ShapeCache::warmLit(const SpriteShape& shape, const Affine2& placement, Color tint, float halo, Color haloColour) {
  lit(shape, placement, tint, halo, haloColour, true);
}

bool ShapeCache::lit(const SpriteShape& shape, const Affine2& placement, Color tint, float halo, Color haloColour,
                     bool warmOnly) {
  if (!enabled || shape.serial == 0 || !canvas_.atlasTexture()) return false;
  const Affine2 m = canvas_.transform() * placement;
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  if (sx <= 0 || sy <= 0) return false;
  // The picture's reach (local units): each glow as far as its light shows, the body to its edge lines. A glow's
  // radius goes by the mean scale, as glow() takes it.
  const float mean = m.meanScale();
  float lightX = 0, lightY = 0, body = 0;
  auto glowTo = [&](Vec2 c, float r, Color col) {
    if (const float px = canvas_.glowReachPx(r * mean, col); px > 0) {
      lightX = std::max(lightX, std::fabs(c.x) + px / sx);
      lightY = std::max(lightY, std::fabs(c.y) + px / sy);
    }
  };
  if (halo > 0)
    if (const float px = canvas_.glowReachPx(halo * canvas_.transform().meanScale(), haloColour); px > 0) {
      lightX = px / sx;
      lightY = px / sy;
    }
  for (const ShapePart& p : shape.parts)
    if (p.kind == ShapePart::Kind::Glow) glowTo(p.centre, p.radius, {p.fill.r * tint.r, p.fill.g * tint.g, p.fill.b * tint.b, p.fill.a * tint.a});
    else if (p.kind == ShapePart::Kind::Circle) body = std::max(body, p.centre.length() + p.radius + p.outlineWidth * 0.5f);
    else
      for (Vec2 v : p.points) body = std::max(body, v.length() + p.outlineWidth);  // a mitred corner reaches past its point
  if (lightX <= 0) return false;  // no light to fold in: the shape's own picture is one quad already
  // Two pixels of room for the soft rims and the sampling at the picture's edge.
  const Vec2 half{std::max(lightX, body) + 2.0f / sx, std::max(lightY, body) + 2.0f / sy};
  uint64_t look = PictureCache::mix(1469598103934665603ull, &shape.serial, sizeof shape.serial);
  const SDL_Color colours[2] = {toSdlColor(tint), toSdlColor(haloColour)};
  look = PictureCache::mix(look, colours, sizeof colours);
  // The halo's size on the output, to a sixteenth of a pixel (a turned placement's scale wobbles in its last bits).
  const long haloPx = std::lround(halo * canvas_.transform().meanScale() * 16.0f);
  look = PictureCache::mix(look, &haloPx, sizeof haloPx);
  auto paint = [&] {
    // In the order the live drawing has: the halo under everything, then the parts as listed.
    if (halo > 0) canvas_.glow(placement.apply({0, 0}), halo, haloColour);
    drawShape(canvas_, shape, placement, tint);
  };
  // Round when the body lies within the light's circle (a saw or a mine in its halo).
  return drawPicture(look, placement, half, warmOnly, paint, body + 2.0f / std::max(sx, sy) <= std::min(lightX, lightY));
}

bool ShapeCache::drawPicture(uint64_t look, const Affine2& placement, Vec2 half, bool warmOnly, PaintRef paint, bool round) {
  if (!enabled || !canvas_.atlasTexture() || half.x <= 0 || half.y <= 0) return false;
  const Affine2 m = canvas_.transform() * placement;
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  // Turned and mirrored as a quad, the picture keeps only a scale along the placement's own axes.
  if (sx <= 0 || sy <= 0 || std::fabs(m.a * m.c + m.b * m.d) > 0.03f * sx * sy) return false;
  // Made at its size's bucket (both axes by one factor, so a halo stays round) and drawn down to its size.
  const float wide = 2.0f * half.x * sx, high = 2.0f * half.y * sy;
  const int bucket = bucketFor(std::max(wide, high));
  if (bucket > maxPixels) return false;
  const float grow = float(bucket) / std::max(wide, high);
  const int w = std::max(1, int(std::ceil(wide * grow - 0.01f))), h = std::max(1, int(std::ceil(high * grow - 0.01f)));
  uint64_t key = PictureCache::mix(look, &w, sizeof w);
  key = PictureCache::mix(key, &h, sizeof h);
  auto it = lit_.find(key);
  if (it == lit_.end()) {
    // A look held for a few frames is kept (a tint that keeps changing would make a picture a frame).
    auto [at, fresh] = asked_.try_emplace(key, Asked{frame_, 1});
    Asked& a = at->second;
    if (!fresh && a.frame != frame_) {  // once a frame, however many objects share the look
      a.streak = a.frame + 1 == frame_ ? a.streak + 1 : 1;
      a.frame = frame_;
    }
    if (!canvas_.warming() && a.streak < kLitFrames) return false;
    if (litPixels_ + int64_t(w) * h > kLitPixels || lit_.size() >= maxEntries) return false;
    SDL_Rect square;
    if (std::fabs(placement.determinant()) <= 0 || !canvas_.takeCopyTurn() || !canvas_.reserveAtlas(w, h, square)) return false;
    const Affine2 savedXf = canvas_.transform();
    const BlendMode savedBlend = canvas_.blend();
    canvas_.beginAtlasPicture(square);
    canvas_.setBlend(BlendMode::Alpha);
    // The placement's units onto the picture's pixels, then what is drawn live goes through them.
    const Affine2 frame = Affine2::translation(float(square.x) + float(w) * 0.5f, float(square.y) + float(h) * 0.5f) *
                          Affine2::scaling(float(w) / (2.0f * half.x), float(h) / (2.0f * half.y));
    canvas_.setTransform(frame * placement.inverse());
    paint();
    canvas_.endAtlasPicture();
    canvas_.setTransform(savedXf);
    canvas_.setBlend(savedBlend);
    canvas_.notePictureMade();
    asked_.erase(key);
    litPixels_ += int64_t(w) * h;
    const float n = float(Canvas::kAtlasSize);
    it = lit_.emplace(key, Lit{{float(square.x) / n, float(square.y) / n, float(w) / n, float(h) / n}, half, 0}).first;
  }
  Lit& e = it->second;
  e.lastUsed = frame_;
  if (warmOnly) return true;
  const Affine2 saved = canvas_.transform();
  const BlendMode savedBlend = canvas_.blend();
  canvas_.setTransform(saved * placement);
  canvas_.setBlend(BlendMode::Alpha);
  // Colours are in the picture: drawn untinted.
  const SDL_Color white{255, 255, 255, 255};
  const Vec2 q = e.half;
  const RectF& t = e.uv;
  if (round && t.w * float(Canvas::kAtlasSize) >= float(kOctagonPx)) {
    // The octagon about the inscribed ellipse: its corners lie on the picture's edges, inside it.
    static const std::array<Vec2, 8> kCorners = [] {
      std::array<Vec2, 8> k{};
      const float t8 = std::tan(3.14159265f / 8.0f);
      const Vec2 at[8] = {{1, -t8}, {1, t8}, {t8, 1}, {-t8, 1}, {-1, t8}, {-1, -t8}, {-t8, -1}, {t8, -1}};
      for (int i = 0; i < 8; ++i) k[size_t(i)] = at[i];
      return k;
    }();
    SDL_Vertex oct[8];
    for (int i = 0; i < 8; ++i) {
      const Vec2 k = kCorners[size_t(i)];
      oct[i] = {{k.x * q.x, k.y * q.y}, white, {t.x + t.w * 0.5f * (1 + k.x), t.y + t.h * 0.5f * (1 + k.y)}};
    }
    static constexpr int kFan[18] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7};
    canvas_.drawGeometry(canvas_.atlasTexture(), oct, kFan);
  } else {
    const SDL_Vertex quad[4] = {{{-q.x, -q.y}, white, {t.x, t.y}},
                                {{q.x, -q.y}, white, {t.right(), t.y}},
                                {{q.x, q.y}, white, {t.right(), t.bottom()}},
                                {{-q.x, q.y}, white, {t.x, t.bottom()}}};
    static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
    canvas_.drawGeometry(canvas_.atlasTexture(), quad, kIdx);
  }
  canvas_.setBlend(savedBlend);
  canvas_.setTransform(saved);
  return true;
}

}  // namespace ke
