#include "engine/render/shape_cache.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_library.hpp"

namespace ke {
namespace {

// The cached picture matches the live one: same place, same colours, within the blur of one resampling.
TEST(ShapeCache, DrawsWhatTheLiveShapeDraws) {
  auto live = Canvas::createHeadless(160, 120, nullptr);
  auto cached = Canvas::createHeadless(160, 120, nullptr);
  ASSERT_TRUE(live && cached);
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  ShapeCache cache(*cached);
  for (const char* path : {"skin/skin0", "skin/skin17", "shape/saw", "circle"}) {
    const SpriteShape& s = *lib.find(path);
    const Affine2 place = Affine2::trs({80, 60}, 0.4f, {70, -70});
    live->clear({0, 0, 0, 1});
    cached->clear({0, 0, 0, 1});
    drawShape(*live, s, place, hexColor(0xffddbb));
    cache.draw(s, place, hexColor(0xffddbb));
    std::vector<uint32_t> a, b;
    int w, h;
    live->readPixels(a, w, h);
    cached->readPixels(b, w, h);
    double diff = 0, energy = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int sh : {0, 8, 16}) {
        int x = int((a[i] >> sh) & 0xff), y = int((b[i] >> sh) & 0xff);
        diff += std::abs(x - y);
        energy += x;
      }
    EXPECT_GT(energy, 0) << path;
    EXPECT_LT(diff / energy, 0.15) << path;
  }
  EXPECT_EQ(cache.entries(), 4u);
  // The same shape at nearly the same size reuses its texture; a much larger one makes another.
  cache.draw(*lib.find("shape/saw"), Affine2::trs({80, 60}, 0, {72, 72}));
  EXPECT_EQ(cache.entries(), 4u);
  cache.draw(*lib.find("shape/saw"), Affine2::trs({80, 60}, 0, {140, 140}));
  EXPECT_EQ(cache.entries(), 5u);
}

// Copies of shapes no longer drawn go: at a scene change those not drawn lately, otherwise after a long idle spell.
TEST(ShapeCache, ForgetsCopiesThatAreNoLongerDrawn) {
  auto canvas = Canvas::createHeadless(160, 120, nullptr);
  ASSERT_TRUE(canvas);
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  ShapeCache cache(*canvas);
  const SpriteShape& saw = *lib.find("shape/saw");
  const SpriteShape& mine = *lib.find("shape/mine");
  cache.draw(saw, Affine2::trs({80, 60}, 0, {40, 40}));
  cache.draw(mine, Affine2::trs({80, 60}, 0, {40, 40}));
  for (int i = 0; i < 5; ++i) {
    cache.draw(saw, Affine2::trs({80, 60}, 0, {40, 40}));  // the saw stays in view, the mine is gone
    cache.endFrame();
  }
  EXPECT_EQ(cache.entries(), 2u);
  cache.forgetUnused();
  EXPECT_EQ(cache.entries(), 1u);
  for (uint64_t i = 0; i <= ShapeCache::kIdleFrames + 60; ++i) cache.endFrame();
  EXPECT_EQ(cache.entries(), 0u);
}

}  // namespace
}  // namespace ke
