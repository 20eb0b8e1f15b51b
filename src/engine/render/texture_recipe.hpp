#pragma once
// Recipes of the generated textures (white, the pattern in alpha, so one texture serves any tint) and the code that
// makes their pixels, whole or a few rows at a time: a large noise tile takes tens of milliseconds, which a frame
// in flight cannot pay at once.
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

// Makes a recipe's pixels a part at a time; the picture is the same as generateTexturePixels gives.
class TextureMaker {
 public:
  explicit TextureMaker(const TextureRecipe& r);
  // Makes about `pixels` more of the picture (whole rows; star fields all at once, they are cheap);
  // true once it is complete.
  bool step(int64_t pixels);
  bool done() const { return row_ >= n_; }
  const TextureRecipe& recipe() const { return recipe_; }
  int size() const { return n_; }
  int rowsMade() const { return row_; }
  // The finished pixels (moved out).
  std::vector<uint32_t> take() { return std::move(px_); }
  // The pixels so far: rows [0, rowsMade()) are final.
  const uint32_t* pixels() const { return px_.data(); }

 private:
  void rows(int y0, int y1);
  void noiseRows(int y0, int y1);

  TextureRecipe recipe_;
  int n_ = 0;
  int row_ = 0;  // rows made so far
  std::vector<uint32_t> px_;
  // Noise: per octave and column, the lattice column and the smoothed fraction; the alpha thresholds.
  struct Octave {
    int period = 1;
    uint32_t seed = 0;
    std::vector<int> ix;
    std::vector<float> sx;
    std::vector<float> lattice;  // period rows of period + 1 values
  };
  std::vector<Octave> octaves_;
  std::vector<float> thresholds_;  // smallest noise value giving each alpha level 1..255
  static constexpr int kBuckets = 16384;  // few hold a threshold: the count rarely moves on
  std::vector<uint8_t> levelAt_;   // thresholds at or below b / kBuckets
  std::vector<float> sums_;        // a row's noise before its power curve
};

}  // namespace ke
