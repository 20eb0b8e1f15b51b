#pragma once
// A drawable's picture kept in a texture while it does not change: painted once at the view's scale, then blitted
// unscaled wherever the camera puts it. On the software renderer a cached glow stroke costs a tenth of drawing it.
// Used only there, under an upright camera, and once the same picture was asked for on a few frames in a row (a
// picture that changes every frame is drawn live). Additive pictures keep their light on black; alpha pictures are
// written unblended onto clear, which keeps straight alpha. At most one copy is made a frame (Canvas::takeCopyTurn).
//   cache_.draw(ctx, worldBounds, digest, BlendMode::Add, [&](Canvas& c) { c.strokePolyline(...); });
#include <SDL.h>

#include <cstdint>
#include <functional>

#include "engine/render/canvas.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/soft_image.hpp"

namespace ke {

class PictureCache {
 public:
  PictureCache() = default;
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // `paint` draws in world units (the canvas transform is the camera's) in blend mode `mode` (Add or Alpha) and stays
  // inside `bounds`; `digest` stands for everything it depends on. Draws live when caching does not apply.
  // `layered`: paint blends its pieces over one another (a fill and its outline); such a picture is kept only where
  // the canvas copies pixels itself (headless), as SDL cannot draw it with straight alpha. Panels of the screen
  // are few: they do not wait for the frame's copy turn.
  // While the view zooms, the picture made at the last zoom is drawn stretched to the exact size (within about a
  // fifth of its own size); it is made again at the new zoom once the zoom rests. While the canvas warms (a scene
  // load), the picture is made even when it lies off screen, so it is ready when it comes into view.
  // `anchor`: the picture moves with this world point (a drawable that travels, or rides the camera); `digest` then
  // leaves its position out. Such a picture larger than kMaxPixels is kept for the part of it near the view only,
  // made again when the view nears the kept part's edge.
  void draw(DrawContext& ctx, const RectF& bounds, uint64_t digest, BlendMode mode,
            const std::function<void(Canvas&)>& paint, bool layered = false, const Vec2* anchor = nullptr);
  void clear();
  // Layered pictures too wait for the frame's copy turn: for drawables of the world, which may be many.
  bool sharesTurns = false;
  // Whether a picture is kept, and the view scale (canvas pixels per world unit, x and y) it was made at.
  bool held() const { return key_ != 0; }
  Vec2 madeAtScale() const { return {madeA_, madeD_}; }
  // Pictures made so far by this cache (for tests: a warmed picture is not made again when it comes into view).
  int builds() const { return builds_; }

  // FNV-1a over raw bytes, for digests.
  static uint64_t mix(uint64_t h, const void* data, size_t n);

  static constexpr int kMaxPixels = 1 << 21;  // larger pictures are drawn live
  // How far a kept picture is stretched while the view zooms (a quarter octave either way).
  static constexpr float kMaxStretch = 1.19f;

 private:
  bool build(Canvas& c, const Affine2& xf, const RectF& canvasRect, BlendMode mode,
             const std::function<void(Canvas&)>& paint, bool layered);
  // The picture as a texture (made from its pixels when it was painted on the CPU); null when none can be made.
  SDL_Texture* texture(Canvas& c);

  RenderTarget target_;
  SDL_Texture* fromSoft_ = nullptr;  // a texture of soft_, made when something needs one
  SoftImage soft_;  // the picture's pixels, for the headless canvas's own copies
  int w_ = 0, h_ = 0;
  Vec2 worldOrigin_;               // the world point at the texture's top left corner (when the anchor was at anchor_)
  Vec2 anchor_;
  bool windowed_ = false;          // only part of the picture is kept
  uint64_t key_ = 0, pendingKey_ = 0;
  uint64_t look_ = 0;              // digest and mode of the kept picture (its key without the zoom)
  float madeA_ = 0, madeD_ = 0;    // the view's scale it was made at
  int streak_ = 0;
  int builds_ = 0;
};

}  // namespace ke
