#pragma once
// "TiledSprite" (and its alias "Backdrop"): a rectangle centred on its object, filled with a generated texture
// repeated every `tile` world units; the material's "_MainTex" offset scrolls it (parallax backgrounds).
// texture: "stars", "grid", "noise", "stripes", "dots".
#include <string>

#include <SDL.h>

#include "engine/render/renderer2d.hpp"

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
  SDL_Texture* tex_ = nullptr;
  int texPixels_ = 0;  // size the texture was generated at: about one tile on screen, so it is drawn unscaled
  static constexpr int kLargePx = 512;
  std::string texFor_;
  int seedFor_ = 0;
  float densityFor_ = -1;
  bool warned_ = false;
};

class Backdrop : public TiledSprite {
  KE_COMPONENT(Backdrop, TiledSprite)
};

}  // namespace ke
