#pragma once
// Generated textures: every picture the game needs beyond vector shapes is made from a recipe (texture_recipe.hpp).
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/affine.hpp"
#include "engine/render/soft_image.hpp"
#include "engine/render/texture_recipe.hpp"

namespace ke {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for a recipe, generated on first request. Look textures up at load time and keep the pointer.
  SDL_Texture* get(const TextureRecipe& r);
  // Where a mostly clear texture has anything to draw: rectangles in texture fractions (0..1) covering every
  // pixel that is not fully transparent. Null when it is mostly covered (drawing it whole costs less) or unknown.
  // Star fields are drawn through these: a fraction of the pixels, and exactly the same picture.
  const std::vector<RectF>* occupied(SDL_Texture* tex) const;
  // The texture with a colour baked in (as the renderer would modulate it: colour replaced, alpha scaled), so it is
  // drawn with no colour modulation, which the software renderer blends several times faster. Made once the same
  // tint was asked for three times in a row; null before that (draw `tex` tinted) and for unknown textures.
  // `now` makes it at once (a load's warm-up).
  SDL_Texture* tinted(SDL_Texture* tex, SDL_Color tint, bool now = false);
  // A tinted copy (from tinted()) already blended (`additive`: added) onto an opaque ground colour, to be copied
  // unblended as the first layer over a screen cleared to that colour: the same pixels for a plain copy a pixel.
  // Null unless the picture covers most of its square (a sparse star field costs less blended, its clear pixels
  // skipped).
  SDL_Texture* flattened(SDL_Texture* tinted, SDL_Color ground, bool additive);
  // The pixels of a texture made here (a recipe, a tinted or flattened copy), for the headless canvas's own copies.
  const SoftImage* soft(SDL_Texture* tex) const;
  size_t size() const { return entries_.size(); }
  void clear();

 private:
  struct Entry {
    TextureRecipe recipe;
    SDL_Texture* tex;
    bool sparse = false;
    std::vector<RectF> occupied;
    struct Tint {
      uint32_t rgba;
      SDL_Texture* tex;
      SoftImage soft;
      int dense = -1;  // whether it covers most of its square; -1 not known yet
      bool flatAdded = false;
      uint32_t flatGround = 0;
      SDL_Texture* flat = nullptr;
      SoftImage flatSoft;
    };
    SoftImage soft;
    std::vector<Tint> tints;  // a few, newest last
    uint32_t askedRgba = 0;
    int asked = 0;
  };
  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;  // a handful of recipes: a linear search is the fastest map
};

}  // namespace ke
