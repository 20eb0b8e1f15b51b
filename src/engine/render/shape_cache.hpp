#pragma once
// Vector shapes drawn through textures: a shape is rasterised once per on-screen size (in steps of about 19%) and,
// up to rotatedPixels, per turn (in 64 or 128 steps), then drawn as one upright textured quad: the software
// renderer blits those many times faster than it fills the shape's triangles or a turned quad.
// Glow parts stay live (additive light cannot live in a texture's alpha), except in a GPU's lit pictures (drawLit),
// which are premultiplied.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/sprite_shape.hpp"

namespace ke {

class ShapeCache {
 public:
  explicit ShapeCache(Canvas& canvas) : canvas_(canvas) {}
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // Same picture as drawShape(canvas, shape, placement, tint).
  void draw(const SpriteShape& shape, const Affine2& placement, Color tint = {1, 1, 1, 1});
  // Makes the copy draw() would use for this placement now (a scene load warming what it will show); it is kept
  // while the scene lasts, drawn or not.
  void warm(const SpriteShape& shape, const Affine2& placement);
  // On a GPU: the whole lit object as one picture in the atlas, drawn as one turned quad: a halo of radius `halo`
  // (the canvas's units) about the placement's origin (a glow of haloColour, none when 0), then the shape tinted, its glows
  // included, composited in that order as they would be onto the screen. A software GL fills each of a saw's
  // halo, glow and body squares again; one picture fills the largest of them once. False when it is not kept as
  // one (no light to fold in, an uneven scale, a look not yet held for kLitFrames, no room): draw it as usual.
  bool drawLit(const SpriteShape& shape, const Affine2& placement, Color tint, float halo, Color haloColour);
  // Makes that picture now (a scene load).
  void warmLit(const SpriteShape& shape, const Affine2& placement, Color tint, float halo, Color haloColour);
  // What `paint` draws live (in the canvas's current units) about the placement's origin, within `half` of it (the
  // placement's units), as one picture kept by `look`: made in the placement's own frame at its drawn size, drawn
  // as one quad turned and mirrored by it. The placement's axes must be square to each other on the output.
  // False as drawLit's (nothing drawn): `paint` is called only to make the picture.
  struct PaintRef {
    template <class F>
    PaintRef(F& f) : obj(&f), fn([](void* o) { (*static_cast<F*>(o))(); }) {}
    void operator()() const { fn(obj); }
    void* obj;
    void (*fn)(void*);
  };
  // `round`: nothing is drawn outside the ellipse inscribed in `half` (a halo's light, a disc): a large picture
  // then goes as an octagon, a sixth fewer pixels for four more triangles.
  bool drawPicture(uint64_t look, const Affine2& placement, Vec2 half, bool warmOnly, PaintRef paint, bool round = false);
  size_t litEntries() const { return lit_.size(); }
  static constexpr int kLitFrames = 3;
  // Round pictures from this size (pixels across) go as octagons: a software GL sets up a triangle at about the
  // cost of a few hundred pixels filled.
  static constexpr int kOctagonPx = 80;
  void clear();
  size_t entries() const { return map_.size(); }
  // A frame was drawn: copies not drawn for kIdleFrames go (sizes no longer seen), except those the scene's load
  // warmed.
  void endFrame();
  // The scene is changing: copies not drawn in the last few frames go now, warmed or not.
  void forgetUnused();
  static constexpr uint64_t kIdleFrames = 600;

  bool enabled = true;
  int maxPixels = 256;     // larger shapes are drawn live (sharp at any size)
  int rotatedPixels = 96;  // up to this size, turned copies are cached too
  size_t maxEntries = 4096;

 private:
  struct Entry {
    SDL_Texture* tex = nullptr;
    float half = 0;  // local half-extent the texture covers
    uint64_t lastUsed = 0;
    SoftImage soft;  // the same pixels, for the headless canvas to copy upright ones itself
    bool pinned = false;  // warmed by the scene's load: kept until the scene changes
    bool inAtlas = false;  // on a GPU: drawn on the GPU into the canvas's atlas, at `uv` (no texture of its own)
    RectF uv;
  };
  // A GPU renderer: the picture drawn into a square of the canvas's atlas (no read back), so it is drawn in the
  // same batch as every plain shape and glow. False when the atlas is full or this frame made one already.
  bool drawIntoAtlas(const SpriteShape& shape, int px, Entry& e);
  void forgetIdle(uint64_t frames, bool pinnedToo);
  // The copy for the shape under the full transform m (null: drawn live); `upright`: a turned copy, drawn unturned.
  Entry* pick(const SpriteShape& shape, const Affine2& m, bool& upright);
  static int bucketFor(float px);
  // The texture of the shape at px pixels across, turned/mirrored by `bake` (turn index q; q < 0: not turned).
  Entry* entryFor(const SpriteShape& shape, int px, int q, bool mirrored, const Affine2& bake);

  void forgetLit();
  bool lit(const SpriteShape& shape, const Affine2& placement, Color tint, float halo, Color haloColour, bool warmOnly);
  // Lit pictures by look; looks asked for but not kept yet, with the frame last asked and how many frames running.
  struct Asked {
    uint64_t frame;
    int streak;
  };
  struct Lit {
    RectF uv;
    Vec2 half;  // local half-extents the picture covers
    uint64_t lastUsed = 0;
  };
  std::unordered_map<uint64_t, Lit> lit_;
  std::unordered_map<uint64_t, Asked> asked_;
  // Atlas pixels the lit pictures hold: at most a share of it, so the plain shapes' pictures keep their room.
  int64_t litPixels_ = 0;
  static constexpr int64_t kLitPixels = int64_t(Canvas::kAtlasSize) * Canvas::kAtlasSize / 3;
  Canvas& canvas_;
  std::unordered_map<uint64_t, Entry> map_;
  RenderTarget scratch_;
  std::vector<uint32_t> pixels_;
  uint64_t frame_ = 0;
};

}  // namespace ke
