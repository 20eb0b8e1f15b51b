#pragma once
// A drawable's picture kept while it does not change: painted once at the view's scale, then blitted unscaled
// wherever the camera puts it. On the software renderer a cached glow stroke costs a tenth of drawing it.
// Used only there, under an upright camera, and once the same picture was asked for on a few frames in a row (a
// picture that changes every frame is drawn live). Additive pictures keep their light on black; alpha pictures are
// written unblended onto clear, which keeps straight alpha.
// The picture is kept in tiles of kTile pixels, made when they come near the screen: a long wall costs only what
// shows. Tiles made outside a load share a budget of pixels a frame (Canvas::takePictureBudget), so the rest after
// a zoom glide spreads its remaking over a few frames instead of stalling one.
//   cache_.draw(ctx, worldBounds, digest, BlendMode::Add, [&](Canvas& c) { c.strokePolyline(...); });
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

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
  // are few: they are made at once, outside the budget.
  // While the view zooms, the picture made at the last zoom is drawn stretched to the exact size (within about a
  // fifth of its own size); it is made again at the new zoom once the zoom rests, the tiles on screen first, and
  // replaces the stretched one when every tile on screen is ready. While the canvas warms (a scene load), every
  // tile is made, on screen or not, so the picture is ready when it comes into view.
  // `anchor`: the picture moves with this world point (a drawable that travels, or rides the camera); `digest` then
  // leaves its position out. A picture larger than kMaxPixels keeps only the tiles near the view.
  // True when the kept picture was drawn (false: drawn live, or not at all off screen).
  bool draw(DrawContext& ctx, const RectF& bounds, uint64_t digest, BlendMode mode,
            const std::function<void(Canvas&)>& paint, bool layered = false, const Vec2* anchor = nullptr);
  // Whether draw() with these would copy the kept picture now, every tile on the output made.
  bool ready(const Canvas& c, const RectF& bounds, uint64_t digest, BlendMode mode) const;
  void clear();
  // The drawable is out of this frame's view (culled before it draws). A picture that was on screen and has then
  // stayed off it for kForgetFrames drawn frames running lets its tiles go: the view has moved on (a level
  // scrolls one way) and they would be held to the end of the level. Should it come back (a respawn), it is drawn
  // live for a few frames while its tiles are made again within the frame's budget.
  void offView();
  static constexpr int kForgetFrames = 300;
  // Whether a picture is kept, and the view scale (canvas pixels per world unit, x and y) it was made at.
  bool held() const { return cur_.key != 0; }
  Vec2 madeAtScale() const { return {cur_.a, cur_.d}; }
  // Tiles made so far by this cache (for tests: a warmed picture is not made again when it comes into view).
  int builds() const { return builds_; }

  // FNV-1a over raw bytes, for digests.
  static uint64_t mix(uint64_t h, const void* data, size_t n);

  static constexpr int kMaxPixels = 1 << 21;  // larger pictures keep only the tiles near the view
  static constexpr int kMaxLaidOut = 1 << 26;  // larger still are drawn live
  // How far a kept picture is stretched while the view zooms (a quarter octave either way).
  static constexpr float kMaxStretch = 1.19f;
  // Side of a tile in pixels.
  static constexpr int kTile = 256;

 private:
  struct Tile {
    RenderTarget target;
    SDL_Texture* fromSoft = nullptr;  // a texture of soft, made when something needs one
    SoftImage soft;                   // the tile's pixels, for the headless canvas's own copies
    bool made = false;
  };
  // The picture at one zoom.
  struct Picture {
    uint64_t key = 0;     // digest, mode and zoom
    uint64_t look = 0;    // digest and mode (the key without the zoom)
    float a = 0, d = 0;   // the view's scale it is made at
    Affine2 xf;           // the view it is laid out in (tiles made later paint through it)
    int x0 = 0, y0 = 0;   // its top left corner in that view's pixels
    int w = 0, h = 0, cols = 0, rows = 0;
    Vec2 worldOrigin;     // the world point at its top left corner, when the anchor stood at `anchor`
    Vec2 anchor;
    bool large = false;   // past kMaxPixels: tiles far from the view are let go
    std::vector<Tile> tiles;
    bool empty() const { return key == 0; }
  };
  static void release(Picture& p);
  static void layout(Picture& p, uint64_t key, uint64_t look, const Affine2& xf, const RectF& canvasRect, Vec2 anchor);
  // Where p's top left corner stands now (it moves with the anchor).
  Vec2 originOf(const Picture& p) const { return p.worldOrigin + (anchorNow_ - p.anchor); }
  // Tile (i, j) of p on the output under the view xf: placed exactly when p is at xf's zoom, else stretched with
  // corners placed by the view (neighbours share theirs, so no seam opens).
  SDL_Rect placeTile(const Picture& p, const Affine2& xf, int i, int j) const;
  bool buildTile(Canvas& c, Picture& p, int i, int j, BlendMode mode, const std::function<void(Canvas&)>& paint,
                 bool layered);
  // Makes p's tiles within `margin` pixels of the output: all of them when `all`; those on the output at once
  // when `force`, the rest (and all when not forced) while the frame's budget lasts. True when every tile on the
  // output is made.
  bool buildTiles(Canvas& c, Picture& p, const Affine2& xf, BlendMode mode, const std::function<void(Canvas&)>& paint,
                  bool layered, bool force, bool all, int margin);
  // The tile as a texture (made from its pixels when it was painted on the CPU); null when none can be made.
  static SDL_Texture* texture(Canvas& c, Tile& t);
  // False (nothing drawn) when a tile on the output has no picture the canvas can draw.
  bool blitPicture(Canvas& c, Picture& p, const Affine2& xf, BlendMode mode);

  Picture cur_;   // the picture drawn
  Picture next_;  // the picture at a new zoom, made while cur_ is drawn stretched
  uint64_t pendingKey_ = 0;
  int streak_ = 0;
  int builds_ = 0;
  bool seen_ = false;  // drawn on screen since it was (last) made
  bool letGo_ = false;  // its tiles were let go: when it returns they are made within the budget, drawn live meanwhile
  int offFrames_ = 0;  // drawn frames running it has been off screen since
  Vec2 anchorNow_;  // this draw's anchor (the origin when there is none)
};

}  // namespace ke
