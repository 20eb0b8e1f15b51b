#pragma once
// "TiledSprite" (and its alias "Backdrop"): a rectangle centred on its object, filled with a generated texture
// repeated every `tile` world units; the material's "_MainTex" offset scrolls it (parallax backgrounds).
// texture: "stars", "grid", "noise", "stripes", "dots".
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/renderer2d.hpp"
#include "engine/render/texture_recipe.hpp"

namespace ke {

class TiledSprite : public Renderer2D {
  KE_COMPONENT(TiledSprite, Renderer2D)
 public:
  std::string texture = "stars";
  Vec2 size{40, 24};  // world units, before the object's scale
  Vec2 tile{8, 8};
  int seed = 1;
  float density = 0;  // texture parameter; 0 picks the texture's usual value
  bool additive = true;

  static void schema(Schema& s) {
    KE_FIELDS(s, texture, size, tile, seed, density, additive);
  }
  void draw(DrawContext& ctx) override;

 private:
  TextureRecipe sized(int px) const;
  // On a GPU, an added layer of lines (a grid) at its texture's size: drawn as long quads, one a line (see
  // TextureCache::lineSplit); false when it is not such a layer, and nothing is drawn.
  bool drawLines(DrawContext& ctx, const RectF& dst, Vec2 tile, Vec2 offset, Color tint);
  // How far a texture is stretched while the view zooms before one at the new size is begun anyway, and the tile's
  // change in a frame (pixels) under which the zoom counts as resting.
  static constexpr float kRemakeOff = 0.12f, kRemakeOffSmooth = 0.4f;
  static constexpr float kSteadyPx = 0.25f;
  TextureRecipe base_;
  bool known_ = false;
  SDL_Texture* tex_ = nullptr;  // this frame's, asked of the cache each frame (it lets go of old sizes)
  int made_ = 0;     // the size of tex_ in pixels: about one tile on screen
  int pending_ = 0;  // a size being made, a share a frame
  float lastTilePx_ = 0;
  // Whether the last frame copied this layer flattened onto the clear colour (the first layer), and that colour:
  // a new size then waits for its flattened copy too.
  bool flatLast_ = false;
  SDL_Color flatGround_{0, 0, 0, 0};
  std::string texFor_;
  int seedFor_ = 0;
  float densityFor_ = -1;
  bool warned_ = false;
  std::vector<SDL_Vertex> verts_;  // drawLines' quads, kept so a frame allocates nothing
  std::vector<int> idx_;
};

class Backdrop : public TiledSprite {
  KE_COMPONENT(Backdrop, TiledSprite)
};

}  // namespace ke
