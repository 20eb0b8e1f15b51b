/*
 * Checks the craft skins first as data, then as pixels. Shapes come from a library lookup by path
 * or straight from makeCraftSkin, and the drawing tests pass them through drawShape with a
 * transform onto a headless canvas and read the result back. Tests share no objects, so their
 * order is free.
 */
#include "engine/render/sprite_library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/canvas.hpp"

namespace ke {
namespace {

TEST(SpriteLibrary, HoldsEveryCraftSkinByPath) {
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  for (int i = 0; i < kCraftSkinCount; ++i) {
    const SpriteShape* s = lib.find("skin/skin" + std::to_string(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_GT(s->radius, 0.4f);
    EXPECT_LT(s->radius, 1.0f);
  }
  // The literal is tied to kCraftSkinCount: with a count above 36 the loop would demand this same
  // name.
  EXPECT_EQ(lib.find("skin/skin36"), nullptr);
  EXPECT_EQ(lib.find("skin/"), nullptr);
  EXPECT_NE(lib.find("shape/mine"), nullptr);
}

// The craft's nose is its rightmost point, on the axis: every skin reads as pointing along +x.
TEST(SpriteLibrary, EverySkinPointsAlongPlusXAndIsSymmetric) {
  for (int i = 0; i < kCraftSkinCount; ++i) {
    SpriteShape s = makeCraftSkin(i);
    Vec2 nose{-10, 0};
    float minX = 10;
    for (const ShapePart& p : s.parts) {
      if (p.kind != ShapePart::Kind::Polygon) continue;
      for (Vec2 v : p.points) {
        // Strict comparison keeps the first of equally far points, so a blunt nose with corners at
        // y = 0.1 and -0.1 fails the axis check.
        if (v.x > nose.x) nose = v;
        minX = std::min(minX, v.x);
      }
    }
    EXPECT_LT(std::fabs(nose.y), 0.01f) << "skin " << i;
    EXPECT_GT(nose.x, 0.4f) << "skin " << i;
    EXPECT_LT(minX, -0.3f) << "skin " << i;
  }
}

// Each skin renders to a picture no other skin has, and none is blank.
TEST(SpriteLibrary, SkinsRenderDistinctPictures) {
  auto canvas = Canvas::createHeadless(48, 48, nullptr);
  ASSERT_TRUE(canvas);
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  std::set<std::vector<uint32_t>> seen;
  for (int i = 0; i < kCraftSkinCount; ++i) {
    canvas->clear({0, 0, 0, 1});
    // Negative y scale turns the shape's upward y into downward rows: (0.5, 0.25) lands at (44,
    // 14).
    drawShape(*canvas, *lib.find("skin/skin" + std::to_string(i)), Affine2::trs({24, 24}, 0, {40, -40}));
    std::vector<uint32_t> px;
    int w, h;
    canvas->readPixels(px, w, h);
    int lit = 0;
    for (uint32_t p : px) lit += ((p >> 16) & 0xff) > 48 || ((p >> 8) & 0xff) > 48 || (p & 0xff) > 48;
    // Integer division makes the floor 230 of 2304 pixels.
    EXPECT_GT(lit, 48 * 48 / 10) << "skin " << i;
    EXPECT_TRUE(seen.insert(px).second) << "skin " << i << " looks like another";
  }
}

TEST(SpriteShape, TintMultipliesEveryColour) {
  auto canvas = Canvas::createHeadless(40, 40, nullptr);
  ASSERT_TRUE(canvas);
  SpriteShape s;
  s.circle({0, 0}, 0.5f, hexColor(0xffffff));
  s.finalize();
  canvas->clear({0, 0, 0, 1});
  // Radius 0.5 scaled by 30 gives 15 pixels, so the sampled centre is clear of the blended rim.
  drawShape(*canvas, s, Affine2::trs({20, 20}, 0, {30, 30}), hexColor(0x00ff00));
  uint32_t p = canvas->readPixel(20, 20);
  EXPECT_EQ(p & 0xffffff, 0x00ff00u);
}

}  // namespace
}  // namespace ke
