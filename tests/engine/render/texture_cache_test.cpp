#include "engine/render/texture_cache.hpp"

#include <gtest/gtest.h>

#include "engine/render/canvas.hpp"

namespace ke {
namespace {

float alphaAt(const std::vector<uint32_t>& px, int n, int x, int y) {
  return float(px[size_t(((y % n) + n) % n * n + ((x % n) + n) % n)] >> 24) / 255.0f;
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
    EXPECT_LE(seam, inside + 1e-3f) << int(r.kind);
  }
}

TEST(TextureRecipes, DiscsAndRingsFadeToTransparentAtTheRim) {
  std::vector<uint32_t> disc = generateTexturePixels({TextureRecipe::Kind::GlowDisc, 64, 3});
  EXPECT_GT(alphaAt(disc, 64, 32, 32), 0.9f);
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
  r.param = 8;
  EXPECT_NE(cache.get(r), t1);
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace ke
