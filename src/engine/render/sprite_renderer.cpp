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
  if (!warming && !ctx.visible({pos.x, pos.y}, reach)) return;

  const Affine2 placement = worldPlacement(o) * Affine2::scaling(flipX ? -sz.x : sz.x, flipY ? -sz.y : sz.y);
  Canvas& c = ctx.canvas;
  const bool primitive = custom || s->parts.size() == 1;
  const Color edge = outline.a > 0 ? outline : color;
  if (glow > 0 && !warming) {
    float r = 0.5f * extent * (1.0f + glow);
    c.glow({pos.x, pos.y}, r, withAlpha(edge, std::clamp(0.45f * glow, 0.0f, 1.0f) * color.a));
  }
  if (!primitive) {
    if (warming) ctx.shapes.warm(*s, placement);
    else ctx.shapes.draw(*s, placement, color);
    return;
  }
  const ShapePart& p = s->parts.front();
  // One-part primitives are white: with no separate edge colour the cache can draw them tinted.
  if (outline.a <= 0 && p.kind != ShapePart::Kind::Glow) {
    if (custom && 2.0f * reach * ctx.pixelsPerUnit > float(ctx.shapes.maxPixels)) {
      // Too large for the shape cache (a wall, a floor): kept as a picture while it stands still.
      uint64_t digest = PictureCache::mix(1469598103934665603ull, points.data(), points.size() * sizeof(Vec2));
      digest = PictureCache::mix(digest, &placement, sizeof placement);
      digest = PictureCache::mix(digest, &color, sizeof color);
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (Vec2 q : p.points) {
        const Vec2 w = placement.apply(q);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
      }
      const float edge = 2.0f / std::max(ctx.pixelsPerUnit, 1e-3f);  // the soft edge
      const RectF bounds{x0 - edge, y0 - edge, x1 - x0 + 2 * edge, y1 - y0 + 2 * edge};
      picture_.draw(ctx, bounds, digest, BlendMode::Alpha, [&](Canvas&) { drawShape(c, *s, placement, color); });
      return;
    }
    if (warming) ctx.shapes.warm(*s, placement);
    else ctx.shapes.draw(*s, placement, color);
    return;
  }
  if (warming) return;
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

}  // namespace ke
