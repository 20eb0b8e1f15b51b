#include "engine/render/shape_cache.hpp"

#include <algorithm>
#include <cmath>

namespace ke {

ShapeCache::~ShapeCache() { clear(); }

void ShapeCache::clear() {
  for (auto& [k, e] : map_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  map_.clear();
  canvas_.forgetAtlasPictures();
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
  if (frame_ % 60 == 0) forgetIdle(kIdleFrames, false);
}

void ShapeCache::forgetUnused() {
  canvas_.flush();  // a pending batch may still use one
  // Squares of the atlas are freed all at once: the next scene warms what it draws again.
  if (canvas_.atlasTexture()) {
    std::erase_if(map_, [](const auto& kv) { return kv.second.inAtlas; });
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

  if (!scratch_.valid() || scratch_.width() < px || scratch_.height() < px) {
    int side = std::max(px, scratch_.valid() ? scratch_.width() : 0);
    scratch_ = canvas_.makeTarget(side, side);
    if (!scratch_.valid()) return nullptr;
  }
  // Local square of half-size `half` onto px x px pixels, with room for the soft edge.
  const float half = shape.radius * (1.0f + 4.0f / float(px)) + 1e-4f;
  RenderTarget* savedTarget = canvas_.target();
  const Affine2 savedXf = canvas_.transform();
  const BlendMode savedBlend = canvas_.blend();
  canvas_.setTarget(&scratch_);
  canvas_.clear({0, 0, 0, 0});
  canvas_.setBlend(BlendMode::Alpha);
  const float k = float(px) / (2.0f * half);
  canvas_.setTransform(Affine2::translation(float(px) * 0.5f, float(px) * 0.5f) * Affine2::scaling(k, k) * bake);
  SpriteShape solid;
  solid.parts.reserve(shape.parts.size());
  for (const ShapePart& p : shape.parts)
    if (p.kind != ShapePart::Kind::Glow) solid.parts.push_back(p);
  drawShape(canvas_, solid, Affine2::identity());
  canvas_.flush();

  pixels_.resize(size_t(px) * size_t(px));
  SDL_Rect r{0, 0, px, px};
  bool ok = SDL_RenderReadPixels(canvas_.renderer(), &r, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), px * 4) == 0;
  canvas_.setTarget(savedTarget);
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

}  // namespace ke
