/*
 * Strokes a point list as a polyline, with an optional wider additive glow beneath it. Both
 * strokes go through picture caches keyed by a digest of the final points and style, so an
 * unchanged line can reuse its pictures. Drawing and warming share this path and differ only in
 * the cull.
 */
#include "engine/render/line_renderer.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/render/canvas.hpp"

namespace ke {

namespace {
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void LineRenderer::paint(DrawContext& ctx, bool cull) {
  if (positions.size() < 2 || width <= 0 || color.a <= 0) return;
  const GameObject& o = gameObject();
  pts_.clear();
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (const Vec3& p : positions) {
    Vec3 w = useWorldSpace ? p : o.transformPoint(p);
    pts_.push_back({w.x, w.y});
    minX = std::min(minX, w.x), maxX = std::max(maxX, w.x), minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
  }
  // Equals the glow stroke's full width: width 0.1 and glow 1 pad each side by 0.3.
  const float pad = width * (1 + 2 * std::max(glow, 0.0f));
  if (cull && (maxX + pad < ctx.view.x || minX - pad > ctx.view.right() || maxY + pad < ctx.view.y ||
               minY - pad > ctx.view.bottom())) {
    // The caches count these calls to release pictures long out of view.
    glowPicture_.offView();
    linePicture_.offView();
    return;
  }
  const Color a = mul(startColor, color), b = mul(endColor, color);
  // Everything the picture depends on; the camera's zoom is added by the picture cache.
  uint64_t digest = PictureCache::mix(1469598103934665603ull, pts_.data(), pts_.size() * sizeof(Vec2));
  // Whatever the paint callbacks read must be hashed here, or a stale picture would be shown.
  const float params[] = {width, glow, a.r, a.g, a.b, a.a, b.r, b.g, b.b, b.a, loop ? 1.0f : 0.0f};
  digest = PictureCache::mix(digest, params, sizeof params);
  const RectF bounds{minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad};
  if (glow > 0)
    glowPicture_.draw(ctx, bounds, digest, BlendMode::Add, [&](Canvas& c) {
      c.strokePolyline(pts_, width * (1 + 2 * glow), withAlpha(Color::lerp(a, b, 0.5f), 0.25f * a.a), loop);
    });
  linePicture_.draw(ctx, bounds, digest, ctx.canvas.blend(), [&](Canvas& c) {
    if (a == b) {
      c.strokePolyline(pts_, width, a, loop);
      return;
    }
    // A colour gradient: one stroke per segment, coloured at its middle.
    const size_t segs = loop ? pts_.size() : pts_.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
      // Four segments give t = 0.125, 0.375, 0.625 and 0.875, so neither end colour appears pure.
      float t = (float(i) + 0.5f) / float(segs);
      c.strokeLine(pts_[i], pts_[(i + 1) % pts_.size()], width, Color::lerp(a, b, t));
    }
  });
}

}  // namespace ke
