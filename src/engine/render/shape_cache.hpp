#pragma once
// Vector shapes drawn through textures: a shape is rasterised once per on-screen size (in steps of about 19%)
// and then drawn as one textured quad, which is many times cheaper than its triangles on the software renderer.
// Glow parts stay live (additive light cannot live in a texture's alpha).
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
  void clear();
  size_t entries() const { return map_.size(); }

  bool enabled = true;
  int maxPixels = 256;     // larger shapes are drawn live (sharp at any size)
  size_t maxEntries = 1024;

 private:
  struct Entry {
    SDL_Texture* tex = nullptr;
    float half = 0;  // local half-extent the texture covers
  };
  static int bucketFor(float px);
  Entry* entryFor(const SpriteShape& shape, int px);

  Canvas& canvas_;
  std::unordered_map<uint64_t, Entry> map_;
  RenderTarget scratch_;
  std::vector<uint32_t> pixels_;
};

}  // namespace ke
