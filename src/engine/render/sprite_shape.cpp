/*
 * Builds vector pictures part by part and replays them on a canvas. The builder methods append a
 * ShapePart with its kind's fields filled in; finalize then derives what drawing and caching rely
 * on: triangle indices, the bounding radius and a fresh serial. drawShape only reads the result,
 * so a polygon added or moved after finalize keeps empty or stale indices until finalize runs
 * again.
 */
#include "engine/render/sprite_shape.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/triangulate.hpp"

namespace ke {

// The returned reference points into `parts`: adding another part may reallocate the vector and
// leave it dangling, so adjust a part before adding the next.
ShapePart& SpriteShape::polygon(std::vector<Vec2> pts, Color fill, Color outline, float outlineWidth) {
  ShapePart p;
  p.kind = ShapePart::Kind::Polygon;
  p.points = std::move(pts);
  p.fill = fill;
  p.outline = outline;
  p.outlineWidth = outlineWidth;
  parts.push_back(std::move(p));
  return parts.back();
}

ShapePart& SpriteShape::circle(Vec2 c, float r, Color fill, Color outline, float outlineWidth) {
  ShapePart p;
  p.kind = ShapePart::Kind::Circle;
  p.centre = c;
  p.radius = r;
  p.fill = fill;
  p.outline = outline;
  p.outlineWidth = outlineWidth;
  parts.push_back(std::move(p));
  return parts.back();
}

ShapePart& SpriteShape::line(std::vector<Vec2> pts, Color col, float width) {
  ShapePart p;
  p.kind = ShapePart::Kind::Line;
  p.points = std::move(pts);
  p.outline = col;
  p.outlineWidth = width;
  parts.push_back(std::move(p));
  return parts.back();
}

ShapePart& SpriteShape::glow(Vec2 c, float r, Color col) {
  ShapePart p;
  p.kind = ShapePart::Kind::Glow;
  p.centre = c;
  p.radius = r;
  p.fill = col;
  parts.push_back(std::move(p));
  return parts.back();
}

void SpriteShape::finalize() {
  static std::atomic<uint32_t> nextSerial{1};
  // The counter is atomic, so shapes finalized on different threads still get different serials.
  // It starts at 1, which leaves 0 to shapes not yet finalized.
  serial = nextSerial++;
  radius = 0;
  for (ShapePart& p : parts) {
    if (p.kind == ShapePart::Kind::Polygon) {
      p.indices.clear();
      triangulatePolygon(p.points, p.indices);
    }
    if (p.kind == ShapePart::Kind::Circle || p.kind == ShapePart::Kind::Glow) {
      // Half the outline's width is counted beyond the edge: a circle at (3, 4) with radius 2 and
      // outline 1 gives 5 + 2 + 0.5 = 7.5.
      radius = std::max(radius, p.centre.length() + p.radius + p.outlineWidth * 0.5f);
    } else {
      for (Vec2 v : p.points) radius = std::max(radius, v.length() + p.outlineWidth * 0.5f);
    }
  }
}

static Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void drawShape(Canvas& canvas, const SpriteShape& shape, const Affine2& placement, Color tint) {
  const Affine2 saved = canvas.transform();
  canvas.setTransform(saved * placement);
  for (const ShapePart& p : shape.parts) {
    switch (p.kind) {
      case ShapePart::Kind::Polygon:
        if (p.fill.a > 0) canvas.fillIndexed(p.points, p.indices, mul(p.fill, tint), p.outlineWidth <= 0);
        if (p.outlineWidth > 0 && p.outline.a > 0) canvas.strokePolygon(p.points, p.outlineWidth, mul(p.outline, tint));
        break;
      case ShapePart::Kind::Circle:
        if (p.fill.a > 0) canvas.fillCircle(p.centre, p.radius, mul(p.fill, tint));
        if (p.outlineWidth > 0 && p.outline.a > 0)
          canvas.strokeCircle(p.centre, p.radius, p.outlineWidth, mul(p.outline, tint));
        break;
      case ShapePart::Kind::Line:
        canvas.strokePolyline(p.points, p.outlineWidth, mul(p.outline, tint), false);
        break;
      case ShapePart::Kind::Glow:
        canvas.glow(p.centre, p.radius, mul(p.fill, tint));
        break;
    }
  }
  canvas.setTransform(saved);
}

std::vector<Vec2> mirroredOutline(const std::vector<Vec2>& upper) {
  std::vector<Vec2> out;
  out.reserve(upper.size() * 2);
  for (Vec2 v : upper) out.push_back(v);
  // Walk back along the lower half; points on the axis are not repeated.
  for (size_t i = upper.size(); i-- > 0;) {
    Vec2 v = upper[i];
    // A point on the axis is its own mirror, and repeating it would give the outline a zero-length
    // edge: (2,0), (0,1), (-2,0) gains only (0,-1).
    if (std::fabs(v.y) < 1e-6f) continue;
    out.push_back({v.x, -v.y});
  }
  return out;
}

}  // namespace ke
