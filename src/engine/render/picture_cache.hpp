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
  void draw(DrawContext& ctx, const RectF& bounds, uint64_t digest, BlendMode mode,
            const std::function<void(Canvas&)>& paint, bool layered = false);
  void clear();

  // FNV-1a over raw bytes, for digests.
  static uint64_t mix(uint64_t h, const void* data, size_t n);

  static constexpr int kMaxPixels = 1 << 21;  // larger pictures are drawn live

 private:
  bool build(Canvas& c, const Affine2& xf, const RectF& canvasRect, BlendMode mode,
             const std::function<void(Canvas&)>& paint, bool layered);

  RenderTarget target_;
  SoftImage soft_;  // the picture's pixels, for the headless canvas's own copies
  int w_ = 0, h_ = 0;
  Vec2 worldOrigin_;               // the world point at the texture's top left corner
  uint64_t key_ = 0, pendingKey_ = 0;
  int streak_ = 0;
};

}  // namespace ke
