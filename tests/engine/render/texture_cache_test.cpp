/*
 * Checks the pixels made from texture recipes and the cache that turns recipes into SDL textures.
 * Generated noise must equal a slow second implementation built here: an integer hash gives
 * lattice values, these are blended into value noise, and four octaves of it become an alpha.
 * Pictures made in steps are compared with those made in one call, and other shapes are probed
 * through the alpha of chosen pixels. Only the last test needs a canvas, since a cache is
 * constructed with a renderer while the pixel tests work on plain vectors.
 */
#include "engine/render/texture_cache.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/canvas.hpp"

namespace ke {
namespace {

// Coordinates wrap both ways: adding n after the first remainder brings negatives into range, so
// with n 64 an x of -1 reads column 63. Alpha is the top byte, scaled to 0..1.
float alphaAt(const std::vector<uint32_t>& px, int n, int x, int y) {
  return float(px[size_t(((y % n) + n) % n * n + ((x % n) + n) % n)] >> 24) / 255.0f;
}

// The noise as a pixel-by-pixel evaluation: what the generator must give, to the bit.
uint32_t refHash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
float refLattice(int x, int y, int period, uint32_t seed) {
  // With period 4, lattice corner 4 reads the value of corner 0, which is what closes the pattern
  // across the tile's edge.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  // A float holds a 24-bit integer exactly, so no hash bits are rounded away before the division;
  // the result runs from 0 to 1 inclusive.
  return float(refHash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 0xffffff) / float(0xffffff);
}
float refValueNoise(float x, float y, int period, uint32_t seed) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  // The weights flatten at both ends of a cell, which avoids creases along lattice lines: 0.25
  // becomes 0.15625.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = refLattice(ix, iy, period, seed), b = refLattice(ix + 1, iy, period, seed);
  float c = refLattice(ix, iy + 1, period, seed), d = refLattice(ix + 1, iy + 1, period, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
std::vector<uint32_t> referenceNoise(const TextureRecipe& r) {
  const int n = r.size, cells = std::max(1, int(r.param));
  // The floor keeps the exponent 1 / contrast finite, at most about 100. Contrast above 1 lifts
  // the alpha: 0.25 at contrast 2 becomes 0.5.
  const float contrast = std::max(r.param2, 0.01f);
  std::vector<uint32_t> px(size_t(n) * size_t(n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = float(x) / float(n) * float(cells), v = float(y) / float(n) * float(cells);
      float s = 0, amp = 0.5f, norm = 0;
      int period = cells;
      for (int o = 0; o < 4; ++o) {
        s += refValueNoise(u, v, period, r.seed + uint32_t(o) * 977u) * amp;
        norm += amp;
        amp *= 0.5f;
        u *= 2;
        v *= 2;
        // Must double together with u and v, or the finer octaves would no longer wrap at the
        // tile's edge.
        period *= 2;
      }
      // The four amplitudes add up to 0.9375, so without this full noise would never reach alpha
      // 1.
      s /= norm;
      float a = std::pow(s, 1.0f / contrast);
      a = a < 0 ? 0 : (a > 1 ? 1 : a);
      px[size_t(y) * size_t(n) + size_t(x)] = (uint32_t(a * 255.0f + 0.5f) << 24) | 0x00ffffffu;
    }
  return px;
}

TEST(TextureRecipes, NoiseIsTheSameAsAPixelByPixelEvaluation) {
  // Odd sizes, contrasts either side of 1, a single lattice cell, the backdrops' own recipes.
  const TextureRecipe cases[] = {
      {TextureRecipe::Kind::Noise, 64, 4, 0.8f, 7},   {TextureRecipe::Kind::Noise, 97, 3, 1.4f, 5},
      {TextureRecipe::Kind::Noise, 256, 4, 1.4f, 5},  {TextureRecipe::Kind::Noise, 33, 1, 2.5f, 1},
      {TextureRecipe::Kind::Noise, 200, 4, 1.6f, 3},  {TextureRecipe::Kind::Noise, 50, 6, 0.01f, 9},
  };
  for (const TextureRecipe& r : cases) {
    const std::vector<uint32_t> want = referenceNoise(r);
    const std::vector<uint32_t> got = generateTexturePixels(r);
    ASSERT_EQ(got.size(), want.size());
    size_t off = 0;
    for (size_t i = 0; i < want.size(); ++i) off += got[i] != want[i];
    EXPECT_EQ(off, 0u) << "size " << r.size << " contrast " << r.param2;
  }
}

TEST(TextureRecipes, MadeInPartsIsTheSamePicture) {
  const TextureRecipe cases[] = {
      {TextureRecipe::Kind::Noise, 120, 4, 1.4f, 5},    {TextureRecipe::Kind::Grid, 90, 2, 1.2f, 7},
      {TextureRecipe::Kind::StarField, 128, 5, 0, 3},  {TextureRecipe::Kind::Stripes, 64, 4, 0.35f, 1},
      {TextureRecipe::Kind::GlowDisc, 48, 3, 0, 1},
  };
  for (const TextureRecipe& r : cases) {
    TextureMaker m(r);
    // Counts only the calls that left work over, so 3 here means at least four calls in all.
    int steps = 0;
    while (!m.step(500)) ++steps;  // a few rows a step
    EXPECT_EQ(m.take(), generateTexturePixels(r)) << int(r.kind);
    if (r.kind == TextureRecipe::Kind::StarField) EXPECT_EQ(steps, 0);  // cheap: made at once
    else EXPECT_GE(steps, 3) << int(r.kind);
  }
  // A step makes at least a row, however small its share.
  TextureMaker tiny({TextureRecipe::Kind::Grid, 4, 2, 1});
  // Four rows at one row a call: three calls report unfinished work and the fourth completes the
  // picture.
  EXPECT_FALSE(tiny.step(0));
  EXPECT_FALSE(tiny.step(0));
  EXPECT_FALSE(tiny.step(0));
  EXPECT_TRUE(tiny.step(0));
}

TEST(TextureRecipes, TileableRecipesMatchAcrossTheirEdges) {
  const TextureRecipe tileable[] = {
      {TextureRecipe::Kind::Noise, 64, 4, 0.8f, 7},
      {TextureRecipe::Kind::Stripes, 64, 4, 0.5f, 1},
      {TextureRecipe::Kind::Grid, 64, 4, 1.5f, 1},
  };
  for (const TextureRecipe& r : tileable) {
    std::vector<uint32_t> px = generateTexturePixels(r);
    ASSERT_EQ(px.size(), 64u * 64u);
    // Neighbouring pixels across the wrap differ no more than the largest step inside the tile.
    float inside = 0, seam = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 63; ++x) inside = std::max(inside, std::fabs(alphaAt(px, 64, x, y) - alphaAt(px, 64, x + 1, y)));
      seam = std::max(seam, std::fabs(alphaAt(px, 64, 63, y) - alphaAt(px, 64, 0, y)));
    }
    // The slack covers float rounding only: one alpha level is 1/255, about 0.0039, so a seam even
    // one level too large still fails.
    EXPECT_LE(seam, inside + 1e-3f) << int(r.kind);
  }
}

TEST(TextureRecipes, DiscsAndRingsFadeToTransparentAtTheRim) {
  std::vector<uint32_t> disc = generateTexturePixels({TextureRecipe::Kind::GlowDisc, 64, 3});
  EXPECT_GT(alphaAt(disc, 64, 32, 32), 0.9f);
  // The corner is about 45 pixels from the centre, well beyond the 32 pixel radius, so it must be
  // exactly clear.
  EXPECT_EQ(alphaAt(disc, 64, 0, 0), 0.0f);
  EXPECT_LT(alphaAt(disc, 64, 0, 32), 0.05f);
  std::vector<uint32_t> ring = generateTexturePixels({TextureRecipe::Kind::Ring, 64, 0.3f});
  EXPECT_LT(alphaAt(ring, 64, 32, 32), 0.01f);
  EXPECT_GT(alphaAt(ring, 64, 32, 4), 0.5f);
}

TEST(TextureRecipes, StarFieldHasSparseStarsAndDependsOnSeed) {
  std::vector<uint32_t> a = generateTexturePixels({TextureRecipe::Kind::StarField, 128, 20, 0, 1});
  std::vector<uint32_t> b = generateTexturePixels({TextureRecipe::Kind::StarField, 128, 20, 0, 2});
  int lit = 0;
  for (uint32_t p : a) lit += (p >> 24) > 40;
  EXPECT_GT(lit, 10);
  // At most a tenth of the picture, 1638 pixels, may be brighter than alpha 40.
  EXPECT_LT(lit, 128 * 128 / 10);
  EXPECT_NE(a, b);
}

TEST(TextureCache, GeneratesOncePerRecipe) {
  auto canvas = Canvas::createHeadless(16, 16, nullptr);
  ASSERT_TRUE(canvas);
  TextureCache cache(canvas->renderer());
  TextureRecipe r{TextureRecipe::Kind::Grid, 32, 4, 1};
  SDL_Texture* t1 = cache.get(r);
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(cache.get(r), t1);
  // Only one parameter changes, so this fails if the cache tells recipes apart by kind and size
  // alone.
  r.param = 8;
  EXPECT_NE(cache.get(r), t1);
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace ke
