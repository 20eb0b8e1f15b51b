#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/shape_cache.hpp"
#include "engine/render/sprite_library.hpp"

namespace ke {

namespace {
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

const SpriteShape* SpriteRenderer::shape(const DrawContext& ctx) {
  if (!points.empty()) {
    if (points != customFor_) {
      customFor_ = points;
      custom_ = SpriteShape{};
      custom_.polygon(points, {1, 1, 1, 1});
      custom_.finalize();
    }
    return &custom_;
  }
  if (sprite != resolvedName_ || (!resolved_ && !warned_)) {
    resolvedName_ = sprite;
    resolved_ = ctx.sprites.find(sprite);
    if (!resolved_ && !warned_) {
      warned_ = true;
      ctx.engine.log().warn("SpriteRenderer on " + gameObject().path() + ": no sprite \"" + sprite + "\"");
    }
  }
  return resolved_;
}

void SpriteRenderer::paint(DrawContext& ctx, bool warming) {
  const SpriteShape* s = shape(ctx);
  if (!s || color.a <= 0) return;
  const GameObject& o = gameObject();
  const Vec3 scale = o.lossyScale();
  const bool custom = !points.empty();
  const Vec2 sz = custom ? Vec2{1, 1} : size;
  const float extent = std::max(std::fabs(scale.x * sz.x), std::fabs(scale.y * sz.y));
  const Vec3 pos = o.position();
  const float reach = s->radius * extent * (1.0f + std::max(glow, 0.0f));
  if (!warming && !ctx.visible({pos.x, pos.y}, reach)) {
    picture_.offView();
    return;
  }

  const Affine2 placement = worldPlacement(o) * Affine2::scaling(flipX ? -sz.x : sz.x, flipY ? -sz.y : sz.y);
  Canvas& c = ctx.canvas;
  const bool primitive = custom || s->parts.size() == 1;
  const Color edge = outline.a > 0 ? outline : color;
  const Color haloColour = withAlpha(edge, std::clamp(0.45f * glow, 0.0f, 1.0f) * color.a);
  if (c.mergesBatches() && litPicture(ctx, *s, placement, extent, haloColour, warming)) return;
  if (glow > 0 && !warming) {
    float r = 0.5f * extent * (1.0f + glow);
    c.glow({pos.x, pos.y}, r, haloColour);
  }
  if (!primitive) {
    if (warming) ctx.shapes.warm(*s, placement);
    else ctx.shapes.draw(*s, placement, color);
    return;
  }
  const ShapePart& p = s->parts.front();
  // A large primitive (a wall, a skyline, a boss's ring) or one with an edge of its own colour (a bubble) is drawn
  // live triangle by triangle, which the software renderer blends slowly: it is kept as a picture instead, while
  // its look holds. The picture moves with the object, so a travelling or camera-borne one keeps it too.
  const bool edged = outline.a > 0 || p.kind == ShapePart::Kind::Line;
  const float shapePx = 2.0f * s->radius * extent * ctx.pixelsPerUnit;
  const bool large = shapePx > float(ctx.shapes.maxPixels) || (custom && 2.0f * reach * ctx.pixelsPerUnit > float(ctx.shapes.maxPixels));
  if (p.kind != ShapePart::Kind::Glow && (large || (edged && shapePx >= kEdgedPicturePx && c.compositesSoft()))) {
    drawAsPicture(ctx, *s, placement, edged);
    return;
  }
  // One-part primitives are white: with no separate edge colour the cache can draw them tinted.
  if (outline.a <= 0 && p.kind != ShapePart::Kind::Glow) {
    if (warming) ctx.shapes.warm(*s, placement);
    else ctx.shapes.draw(*s, placement, color);
    return;
  }
  if (warming) return;
  drawPrimitive(c, *s, placement, extent);
}

bool SpriteRenderer::litPicture(DrawContext& ctx, const SpriteShape& s, const Affine2& placement, float extent,
                                Color haloColour, bool warming) {
  const float halo = glow > 0 ? 0.5f * extent * (1.0f + glow) : 0.0f;
  const bool custom = !points.empty();
  if (!custom && s.parts.size() != 1) {
    if (!warming) return ctx.shapes.drawLit(s, placement, color, halo, haloColour);
    ctx.shapes.warmLit(s, placement, color, halo, haloColour);
    return false;  // the shape's own picture is warmed too, for when the lit one cannot be used
  }
  // A primitive with an edge line of its own colour or a halo: drawn live that is its fill, a line of six
  // triangles a segment (a circle's ring of dozens) and the halo's square, filled over each other.
  const ShapePart& p = s.parts.front();
  const bool edged = outline.a > 0 || p.kind == ShapePart::Kind::Line;
  if (p.kind == ShapePart::Kind::Glow || (!edged && halo <= 0)) return false;
  const float shapePx = 2.0f * s.radius * extent * ctx.pixelsPerUnit;
  const float reach = s.radius * extent * (1.0f + std::max(glow, 0.0f));
  if (shapePx > float(ctx.shapes.maxPixels) || (custom && 2.0f * reach * ctx.pixelsPerUnit > float(ctx.shapes.maxPixels)))
    return false;  // large: kept sharp through picture_
  Canvas& c = ctx.canvas;
  const Affine2 m = c.transform() * placement;
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  if (sx <= 0 || sy <= 0) return false;
  // Where the picture ends (the placement's units): the body and its edge line (a mitred corner reaching past its
  // point), the halo as far as its light shows, two pixels for soft rims.
  const float line = std::max(extent > 0 ? outlineWidth / extent : 0.0f, p.outlineWidth);
  const float rimPx = 2.0f * line * m.meanScale() + 2.0f;
  float bx = 0, by = 0;
  if (p.kind == ShapePart::Kind::Circle) bx = by = p.centre.length() + p.radius;
  else
    for (Vec2 v : p.points) bx = std::max(bx, std::fabs(v.x)), by = std::max(by, std::fabs(v.y));
  Vec2 half{bx + rimPx / sx, by + rimPx / sy};
  if (halo > 0)
    if (const float px = c.glowReachPx(halo * c.transform().meanScale(), haloColour); px > 0)
      half = {std::max(half.x, (px + 2.0f) / sx), std::max(half.y, (px + 2.0f) / sy)};
  uint64_t look = PictureCache::mix(1469598103934665603ull, &s.serial, sizeof s.serial);
  const SDL_Color colours[3] = {toSdlColor(color), toSdlColor(outline), toSdlColor(haloColour)};
  look = PictureCache::mix(look, colours, sizeof colours);
  // Sizes on the output, to a sixteenth of a pixel (a turned placement's scale wobbles in its last bits).
  const long sizes[2] = {std::lround(line * m.meanScale() * 16.0f), std::lround(halo * c.transform().meanScale() * 16.0f)};
  look = PictureCache::mix(look, sizes, sizeof sizes);
  auto paint = [&] {
    if (halo > 0) c.glow(placement.apply({0, 0}), halo, haloColour);
    drawPrimitive(c, s, placement, extent);
  };
  const bool drawn = ctx.shapes.drawPicture(look, placement, half, warming, paint);
  return drawn && !warming;
}

void SpriteRenderer::drawPrimitive(Canvas& c, const SpriteShape& s, const Affine2& placement, float extent) const {
  const ShapePart& p = s.parts.front();
  const Color edge = outline.a > 0 ? outline : color;
  if (outline.a <= 0 && p.kind != ShapePart::Kind::Glow) {
    drawShape(c, s, placement, color);
    return;
  }
  const Affine2 saved = c.transform();
  c.setTransform(saved * placement);
  // Outline width is in world units; the placement scales it, so divide that scale back out.
  const float local = extent > 0 ? outlineWidth / extent : 0;
  switch (p.kind) {
    case ShapePart::Kind::Polygon:
      if (p.fill.a > 0) c.fillIndexed(p.points, p.indices, mul(p.fill, color), false);
      c.strokePolygon(p.points, std::max(local, p.outlineWidth), p.fill.a > 0 ? outline : mul(p.outline, edge));
      break;
    case ShapePart::Kind::Circle:
      if (p.fill.a > 0) c.fillCircle(p.centre, p.radius, mul(p.fill, color));
      c.strokeCircle(p.centre, p.radius, std::max(local, p.outlineWidth), p.fill.a > 0 ? outline : mul(p.outline, edge));
      break;
    case ShapePart::Kind::Line:
      c.strokePolyline(p.points, std::max(local, p.outlineWidth), mul(p.outline, edge));
      break;
    case ShapePart::Kind::Glow:
      c.glow(p.centre, p.radius, mul(p.fill, color));
      break;
  }
  c.setTransform(saved);
}

void SpriteRenderer::drawAsPicture(DrawContext& ctx, const SpriteShape& s, const Affine2& placement, bool edged) {
  Canvas& c = ctx.canvas;
  const ShapePart& p = s.parts.front();
  const Vec3 scale = gameObject().lossyScale();
  const bool custom = !points.empty();
  const Vec2 sz = custom ? Vec2{1, 1} : size;
  const float extent = std::max(std::fabs(scale.x * sz.x), std::fabs(scale.y * sz.y));
  // Everything the picture shows but where it stands. A circle about the origin under an even scale looks the same
  // turned, so a spinning ring keeps its picture.
  const float sx = std::sqrt(placement.a * placement.a + placement.b * placement.b);
  const float sy = std::sqrt(placement.c * placement.c + placement.d * placement.d);
  const bool turnFree = p.kind == ShapePart::Kind::Circle && p.centre.x == 0 && p.centre.y == 0 &&
                        std::fabs(sx - sy) <= 1e-4f * std::max(sx, sy) && placement.determinant() > 0;
  // A turning matrix's scale wobbles in its last bits: kept to 1/1024 so the picture holds.
  const float even = float(std::lround(sx * 1024.0f)) / 1024.0f;
  const float turn[4] = {turnFree ? even : placement.a, turnFree ? 0 : placement.b, turnFree ? 0 : placement.c,
                         turnFree ? even : placement.d};
  uint64_t digest = PictureCache::mix(1469598103934665603ull, &s.serial, sizeof s.serial);
  if (custom) digest = PictureCache::mix(digest, points.data(), points.size() * sizeof(Vec2));
  digest = PictureCache::mix(digest, turn, sizeof turn);
  const float look[9] = {color.r, color.g, color.b, color.a, outline.r, outline.g, outline.b, outline.a, outlineWidth};
  digest = PictureCache::mix(digest, look, sizeof look);
  // World bounds of what is drawn, with room for the edge line and the soft rim.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  auto cover = [&](Vec2 q, float r) {
    x0 = std::min(x0, q.x - r), y0 = std::min(y0, q.y - r), x1 = std::max(x1, q.x + r), y1 = std::max(y1, q.y + r);
  };
  // The edge line is centred on the outline; a polygon's mitred corners reach further out than a circle's rim.
  const float line = std::max(outline.a > 0 ? outlineWidth : 0.0f, p.outlineWidth * extent);
  if (p.kind == ShapePart::Kind::Circle) cover(placement.apply(p.centre), p.radius * std::max(sx, sy) + line);
  else
    for (Vec2 q : p.points) cover(placement.apply(q), 2 * line);
  const float soft = 2.0f / std::max(ctx.pixelsPerUnit, 1e-3f);
  const RectF bounds{x0 - soft, y0 - soft, x1 - x0 + 2 * soft, y1 - y0 + 2 * soft};
  const Vec3 pos = gameObject().position();
  const Vec2 anchor{pos.x, pos.y};
  picture_.draw(ctx, bounds, digest, BlendMode::Alpha, [&](Canvas&) { drawPrimitive(c, s, placement, extent); }, edged,
                &anchor);
}

}  // namespace ke
