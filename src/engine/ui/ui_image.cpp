#include "engine/ui/ui_image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/shape_cache.hpp"
#include "engine/render/sprite_library.hpp"

namespace ke {

bool UIImage::rimOf(const UIDrawContext& ctx, Rim& out) const {
  const Color col = tinted(color, ctx.tint);
  const Color edge = tinted(outline, ctx.tint);
  RectF r = ctx.rect;
  if (!sprite.empty() || r.w <= 0 || r.h <= 0) return false;
  const float radius = std::min(cornerRadius * ctx.scale, 0.5f * std::min(r.w, r.h));
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill < 1) r.w *= fill;
  const bool outlined = edge.a > 0 && outlineWidth > 0;
  if (!((col.a > 0 || outlined) && radius > 0.5f && r.w * r.h >= 1024.0f && ctx.dc.canvas.compositesSoft()))
    return false;
  const float w = outlined ? outlineWidth * ctx.scale : 0.0f;
  const float inset = std::max(radius, w) + 2;
  RectF mid{std::ceil(r.x + w + 2), std::ceil(r.y + inset), 0, 0};
  mid.w = std::floor(r.right() - w - 2) - mid.x;
  mid.h = std::floor(r.bottom() - inset) - mid.y;
  out.r = r;
  out.radius = radius;
  out.col = col;
  out.edge = edge;
  out.w = w;
  out.outlined = outlined;
  out.mid = mid;
  out.hollow = mid.w * mid.h >= 16384.0f;
  const float k[] = {r.x, r.y, r.w, r.h, radius, col.r, col.g, col.b, col.a, edge.r, edge.g, edge.b, edge.a, w,
                     out.hollow ? mid.x : -1.0f, mid.y, mid.w, mid.h};
  out.digest = PictureCache::mix(1469598103934665603ull, k, sizeof k);
  out.bounds = {r.x - 2, r.y - 2, r.w + 4, r.h + 4};
  return true;
}

bool UIImage::flatBackdrop(const UIDrawContext& ctx, Color& col) const {
  col = tinted(color, ctx.tint);
  return sprite.empty() && glow <= 0 && fillAmount >= 1 && cornerRadius * ctx.scale <= 0.5f &&
         !(outline.a > 0 && outlineWidth > 0) && col.a > 0 && col.a < 1;
}

bool UIImage::keptMiddle(const UIDrawContext& ctx, RectF& mid) const {
  Rim rim;
  if (!rimOf(ctx, rim) || !rim.hollow || rim.col.a <= 0) return false;
  if (!panel_.ready(ctx.dc.canvas, rim.bounds, rim.digest, BlendMode::Alpha)) return false;
  mid = rim.mid;
  return true;
}

void UIImage::drawUI(UIDrawContext& ctx) {
  Canvas& c = ctx.dc.canvas;
  const Color col = tinted(color, ctx.tint);
  const Color edge = tinted(outline, ctx.tint);
  RectF r = ctx.rect;
  if (r.w <= 0 || r.h <= 0 || (col.a <= 0 && edge.a <= 0)) return;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (glow > 0) {
    const float rad = 0.5f * std::max(r.w, r.h) * (1 + glow);
    c.glow(r.centre(), rad, withAlpha(edge.a > 0 ? edge : col, std::clamp(0.35f * glow, 0.0f, 1.0f) * col.a));
  }
  if (sprite.empty()) {
    const float radius = std::min(cornerRadius * ctx.scale, 0.5f * std::min(r.w, r.h));
    if (fill < 1) {
      // Only the filled part shows; a track behind it is another Image.
      r.w *= fill;
      if (r.w <= 0) return;
    }
    if (Rim rim; rimOf(ctx, rim)) {
      // Blending a rounded shape triangle by triangle is slow on the software renderer (a 110 px button cost
      // 0.37 ms a frame): a picture of it is not. A large one keeps only its rim in the picture: the plain middle
      // is one flat fill, about three times cheaper a pixel than copying it (a full panel: 0.5 ms -> 0.2 ms).
      const bool kept = panel_.draw(ctx.dc, rim.bounds, rim.digest, BlendMode::Alpha, [&](Canvas& cv) {
        if (rim.col.a > 0) cv.fillRoundedRect(rim.r, rim.radius, rim.col);
        if (rim.outlined) {
          const float w = rim.w;
          RectF in{rim.r.x + w * 0.5f, rim.r.y + w * 0.5f, rim.r.w - w, rim.r.h - w};
          cv.strokeRoundedRect(in, std::max(0.0f, std::min(rim.radius, 0.5f * std::min(in.w, in.h))), w, rim.edge);
        }
        if (rim.hollow && cv.paintingOffscreen()) {
          const BlendMode saved = cv.blend();
          cv.setBlend(BlendMode::None);
          cv.fillRect(rim.mid, {0, 0, 0, 0});
          cv.setBlend(saved);
        }
      }, true);
      if (kept && rim.hollow && rim.col.a > 0) {
        // A shade behind that left this middle out (UIDrawContext::under) is blended in with it, in one pass.
        Color m = rim.col;
        if (ctx.under.a > 0) {
          const float a = 1 - (1 - ctx.under.a) * (1 - m.a);
          const float u = ctx.under.a * (1 - m.a);
          m = {(m.r * m.a + ctx.under.r * u) / a, (m.g * m.a + ctx.under.g * u) / a, (m.b * m.a + ctx.under.b * u) / a, a};
        }
        c.fillRect(rim.mid, m);
      }
      return;
    }
    if (col.a > 0) {
      if (radius > 0.5f) {
        c.fillRoundedRect(r, std::min(radius, 0.5f * std::min(r.w, r.h)), col);
      } else if (const RectF& h = ctx.hole; h.w > 0 && h.h > 0) {
        // A panel over this shade fills the hole with both at once: the shade goes round it.
        const float x0 = std::max(r.x, h.x), x1 = std::min(r.right(), h.right());
        const float y0 = std::max(r.y, h.y), y1 = std::min(r.bottom(), h.bottom());
        if (y0 > r.y) c.fillRect({r.x, r.y, r.w, y0 - r.y}, col);
        if (y1 < r.bottom()) c.fillRect({r.x, y1, r.w, r.bottom() - y1}, col);
        if (x0 > r.x) c.fillRect({r.x, y0, x0 - r.x, y1 - y0}, col);
        if (x1 < r.right()) c.fillRect({x1, y0, r.right() - x1, y1 - y0}, col);
      } else {
        c.fillRect(r, col);
      }
    }
    if (edge.a > 0 && outlineWidth > 0) {
      const float w = outlineWidth * ctx.scale;
      RectF in{r.x + w * 0.5f, r.y + w * 0.5f, r.w - w, r.h - w};
      c.strokeRoundedRect(in, std::max(0.0f, std::min(radius, 0.5f * std::min(in.w, in.h))), w, edge);
    }
    return;
  }
  if (sprite != shapeFor_) {
    shapeFor_ = sprite;
    shape_ = ctx.dc.sprites.find(sprite);
  }
  if (!shape_) return;
  // Fit the picture (about one unit across) into the element, keeping its proportions.
  const float size = std::min(r.w, r.h) / std::max(2.0f * shape_->radius, 1e-3f);
  const Vec2 centre = r.centre();
  const Affine2 place = Affine2::translation(centre.x, centre.y) * Affine2::scaling(size, -size);
  if (shape_->parts.size() == 1 && edge.a > 0) {
    ctx.dc.shapes.draw(*shape_, place, col);
    const ShapePart& p = shape_->parts.front();
    const Affine2 saved = c.transform();
    c.setTransform(saved * place);
    if (p.kind == ShapePart::Kind::Polygon) c.strokePolygon(p.points, outlineWidth * ctx.scale / size, edge);
    else if (p.kind == ShapePart::Kind::Circle) c.strokeCircle(p.centre, p.radius, outlineWidth * ctx.scale / size, edge);
    c.setTransform(saved);
    return;
  }
  ctx.dc.shapes.draw(*shape_, place, col);
}

}  // namespace ke
