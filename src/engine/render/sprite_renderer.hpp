#pragma once
// "SpriteRenderer": draws a vector sprite at its object's placement. `sprite` names a library picture
// ("skin/skin3", "shape/saw") or a built-in primitive ("circle", "square", "triangle", "roundedSquare", "ring",
// "glow", "star", "saw", "spike", "diamond"); non-empty `points` draw a custom polygon instead (local units).
// Primitives take `color` as fill and `outline` as edge; library pictures are tinted by `color`.
#include <string>
#include <vector>

#include "engine/render/picture_cache.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/sprite_shape.hpp"

namespace ke {

class SpriteRenderer : public Renderer2D {
  KE_COMPONENT(SpriteRenderer, Renderer2D)
 public:
  std::string sprite = "square";
  Vec2 size{1, 1};               // world units (before the object's scale)
  Color outline{0, 0, 0, 0};     // transparent: none (primitives) or the picture's own
  float outlineWidth = 0.06f;    // world units
  float glow = 0;                // halo: 0 none, 1 a halo as wide as the sprite
  bool flipX = false, flipY = false;
  std::vector<Vec2> points;      // custom polygon outline (local units); overrides `sprite`

  static void schema(Schema& s) {
    KE_FIELDS(s, sprite, size, outline, outlineWidth, glow, flipX, flipY, points);
  }

  void draw(DrawContext& ctx) override { paint(ctx, false); }
  void warm(DrawContext& ctx) override { paint(ctx, true); }
  // The picture drawn (null when `sprite` names nothing known); resolved when `sprite` changes.
  const SpriteShape* shape(const DrawContext& ctx);

 private:
  // `warming`: only the cached pictures are made (no culling, nothing drawn live).
  void paint(DrawContext& ctx, bool warming);
  // On a GPU: the shape and its halo as one picture (ShapeCache::drawLit); true when drawn so. Warming makes it.
  bool litPicture(DrawContext& ctx, const SpriteShape& s, const Affine2& placement, float extent, Color haloColour,
                  bool warming);
  // A one-part primitive drawn live: fill, edge line or glow.
  void drawPrimitive(Canvas& c, const SpriteShape& s, const Affine2& placement, float extent) const;
  // The same through picture_, moving with the object; `edged`: a fill and its edge line blended over each other.
  void drawAsPicture(DrawContext& ctx, const SpriteShape& s, const Affine2& placement, bool edged);
  // Edged primitives from this size on screen (pixels) are kept as pictures: smaller ones cost little live.
  static constexpr float kEdgedPicturePx = 24;
  const SpriteShape* resolved_ = nullptr;
  std::string resolvedName_;
  bool warned_ = false;
  SpriteShape custom_;
  std::vector<Vec2> customFor_;
  PictureCache picture_;  // large or edged shapes (walls, a skyline, bubbles) while their look holds
};

}  // namespace ke
