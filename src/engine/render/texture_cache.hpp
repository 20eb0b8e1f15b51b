#pragma once
// Generated textures: every picture the game needs beyond vector shapes is made from a recipe at load time.
// Textures are white with the pattern in alpha, so one texture serves any tint.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ke {

struct TextureRecipe {
  enum class Kind : uint8_t {
    GlowDisc,   // soft disc; param = falloff sharpness (1 soft .. 8 tight)
    Ring,       // soft ring; param = thickness as a fraction of the radius
    Noise,      // tileable value noise; param = lattice cells across the tile; param2 = contrast
    Stripes,    // diagonal stripes, tileable; param = stripe count across; param2 = duty (0..1)
    Grid,       // tileable grid lines; param = cells across; param2 = line width in pixels
    StarField,  // tileable star tile; param = stars per 100x100 pixels
  };
  Kind kind = Kind::GlowDisc;
  int size = 64;  // square, in pixels
  float param = 1;
  float param2 = 0.5f;
  uint32_t seed = 1;
  bool operator==(const TextureRecipe&) const = default;
};

// The recipe's pixels (ARGB8888, row-major, size*size). Pure: usable without a renderer.
std::vector<uint32_t> generateTexturePixels(const TextureRecipe& r);

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for a recipe, generated on first request. Look textures up at load time and keep the pointer.
  SDL_Texture* get(const TextureRecipe& r);
  size_t size() const { return entries_.size(); }
  void clear();

 private:
  struct Entry {
    TextureRecipe recipe;
    SDL_Texture* tex;
  };
  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;  // a handful of recipes: a linear search is the fastest map
};

}  // namespace ke
