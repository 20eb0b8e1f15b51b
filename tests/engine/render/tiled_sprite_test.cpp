// Backdrops under a zooming view: tiles are remade at their drawn size a share a frame, the sizes left behind go,
// and once the zoom rests the picture is the one a scene begun at that zoom shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/texture_cache.hpp"
#include "render_fixture.hpp"

namespace ke {
namespace {

using test::RenderFixture;

TEST(TextureCache, MakesWithinAFrameBudgetAndLetsGoOfWhatIsNotAskedFor) {
  auto canvas = Canvas::createHeadless(16, 16, nullptr);
  ASSERT_TRUE(canvas);
  TextureCache cache(canvas->renderer());
  const SDL_Color tint{200, 100, 50, 128};
  // Three frames' worth of pixels and more: nothing until the last share, then the texture and its tinted copy.
  const int n = 460;
  ASSERT_GT(n * n, 3 * TextureCache::kFramePixels);
  const TextureRecipe big{TextureRecipe::Kind::Noise, n, 4, 1.4f, 5};
  int frames = 0;
  SDL_Texture* t = nullptr;
  for (; frames < 20 && !(t = cache.getWithin(big, tint)); ++frames) cache.endFrame();
  ASSERT_NE(t, nullptr);
  EXPECT_GE(frames, 3);
  EXPECT_LE(frames, 5);
  EXPECT_EQ(cache.soft(t)->px, generateTexturePixels(big)) << "made in shares, the same picture";
  EXPECT_NE(cache.tinted(t, tint), nullptr) << "its colour baked with it";
  // A frame's budget is shared: a second recipe asked for in the same frame waits.
  cache.endFrame();
  const TextureRecipe small{TextureRecipe::Kind::Grid, 200, 2, 1.2f, 7};
  const TextureRecipe other{TextureRecipe::Kind::Grid, 201, 2, 1.2f, 7};
  EXPECT_NE(cache.getWithin(small, tint), nullptr);
  EXPECT_EQ(cache.getWithin(other, tint), nullptr);
  // Work not asked for again is dropped; textures not asked for go after kKeepFrames, the ones in use stay.
  for (uint64_t f = 0; f <= TextureCache::kKeepFrames + 1; ++f) {
    ASSERT_NE(cache.find(small), nullptr);
    cache.endFrame();
  }
  EXPECT_EQ(cache.find(big), nullptr);
  EXPECT_EQ(cache.size(), 1u);
  cache.endFrame();
  EXPECT_EQ(cache.getWithin(other, tint) != nullptr, true) << "begun again from nothing, within one frame";
  // Let go of: gone at the frame's end, unless someone asks for it again after.
  cache.release(small);
  ASSERT_NE(cache.find(other), nullptr);
  cache.release(other);
  ASSERT_NE(cache.find(other), nullptr);
  cache.endFrame();
  EXPECT_EQ(cache.find(small), nullptr);
  EXPECT_NE(cache.find(other), nullptr);
}

TEST(TextureCache, AFlattenedCopyMadeInSharesIsTheOneMadeAtOnce) {
  // A dense haze's colour and its copy onto the clear colour are made a share of rows a frame after a zoom (each a
  // screenful): they must come out as the copies made at once, and take several frames.
  auto canvas = Canvas::createHeadless(16, 16, nullptr);
  ASSERT_TRUE(canvas);
  TextureCache shares(canvas->renderer()), once(canvas->renderer());
  const SDL_Color tint{60, 30, 90, 128}, ground{5, 6, 15, 255};
  const TextureRecipe haze{TextureRecipe::Kind::Noise, 400, 4, 1.4f, 5};
  int frames = 0;
  SDL_Texture* t = nullptr;
  SDL_Texture* flat = nullptr;
  for (; frames < 40; ++frames) {
    if (!t) t = shares.getWithin(haze, tint);
    if (t) {
      SDL_Texture* tt = shares.tinted(t, tint);
      ASSERT_NE(tt, nullptr) << "its colour comes with it";
      ASSERT_TRUE(shares.flattens(tt, true));
      if ((flat = shares.flattened(tt, ground, true, false))) break;
    }
    shares.endFrame();
  }
  ASSERT_NE(flat, nullptr);
  EXPECT_GE(frames, 4);
  SDL_Texture* whole = once.get(haze);
  SDL_Texture* flatOnce = once.flattened(once.tinted(whole, tint, true), ground, true);
  ASSERT_NE(flatOnce, nullptr);
  EXPECT_EQ(shares.soft(shares.tinted(t, tint))->px, once.soft(once.tinted(whole, tint))->px);
  EXPECT_EQ(shares.soft(flat)->px, once.soft(flatOnce)->px);
  EXPECT_EQ(shares.soft(flat)->lit, once.soft(flatOnce)->lit);
}

// A far haze and a near grid, as a level's backdrop; the camera zooms between `from` and `to`.
const char* kBackdrop = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":%SIZE%,
    "backgroundColor":[0.02,0.04,0.1,1]}],
   "children":[
    {"name":"Far","components":[{"type":"TiledSprite","texture":"noise","size":[64,40],"tile":[16,16],"seed":5,
      "color":[0.2,0.1,0.35,0.5],"sortingOrder":-30}]},
    {"name":"Near","position":[0.37,0.21,0],"components":[{"type":"TiledSprite","texture":"grid","size":[64,40],
      "tile":[2,2],"seed":9,"color":[0.4,0.8,1,0.5],"sortingOrder":-10}]}]}]})";

std::string backdropAt(float size) {
  std::string s = kBackdrop;
  s.replace(s.find("%SIZE%"), 6, std::to_string(size));
  return s;
}

std::vector<uint32_t> pixelsOf(RenderFixture& f) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  f.render().canvas().readPixels(px, w, h);
  return px;
}

TEST(TiledSprite, AfterAZoomRestsTheBackdropIsTheOneBegunAtThatZoom) {
  // Zooming out and in, resting at sizes the tiles land on differently (the far tile 576 px at 5).
  for (float to : {7.2f, 4.1f}) {
    RenderFixture zoomed(640, 360);
    zoomed.addScene("B", backdropAt(5));
    Engine& e = zoomed.boot();
    ASSERT_TRUE(zoomed.load("B"));
    zoomed.frames(2);
    Camera* cam = Camera::main(e);
    ASSERT_NE(cam, nullptr);
    for (int k = 1; k <= 30; ++k) {  // a glide
      cam->orthographicSize = 5 + (to - 5) * float(k) / 30.0f;
      zoomed.frames(1);
    }
    zoomed.frames(16);  // resting: the far tile is made again a share a frame
    RenderFixture fresh(640, 360);
    fresh.addScene("B", backdropAt(to));
    fresh.boot();
    ASSERT_TRUE(fresh.load("B"));
    fresh.frames(4);  // its colours baked (on the third frame)
    EXPECT_EQ(pixelsOf(zoomed), pixelsOf(fresh)) << "zoomed to " << to;
    // The sizes the glide passed through go once no longer drawn: two layers' textures are left.
    zoomed.frames(int(TextureCache::kKeepFrames) + 2);
    EXPECT_EQ(zoomed.render().textures().size(), 2u) << "zoomed to " << to;
    EXPECT_EQ(pixelsOf(zoomed), pixelsOf(fresh)) << "zoomed to " << to;
  }
}

// A backdrop whose tile is within a pixel of its texture is copied in whole-pixel repeats; one stretched from a
// texture of another size (a zoom not yet remade) is placed exactly. Where the view looks the two must agree, or
// the pattern jumps when the layer switches to its new texture. The rectangle reaches far off screen (a camera-borne
// backdrop), where the repeats used to be counted from.
TEST(TiledSprite, WholePixelRepeatsLieWhereTheStretchedPatternDoes) {
  constexpr int W = 640, H = 120;
  struct Case {
    float tile, offset;
  };
  for (const Case k : {Case{123.51f, 0.0f}, Case{61.6f, 0.37f}, Case{40.45f, 0.81f}}) {
    for (const bool own : {true, false}) {
      auto canvas = Canvas::createHeadless(W, H, nullptr);
      ASSERT_TRUE(canvas);
      TextureCache cache(canvas->renderer());
      // The columns of bright grid lines along a row, the layer drawn from a texture of `size` pixels.
      auto lines = [&](int size) {
        const TextureRecipe grid{TextureRecipe::Kind::Grid, size, 2, 1.2f, 9};
        SDL_Texture* tex = cache.get(grid);
        canvas->clear({0, 0, 0, 1});
        canvas->setBlend(BlendMode::Add);
        canvas->drawTiled(tex, {-3000.3f, -1000.6f, 7000, 3000}, {k.tile, k.tile}, {k.offset, k.offset}, {1, 1, 1, 1},
                          nullptr, own ? cache.soft(tex) : nullptr);
        canvas->setBlend(BlendMode::Alpha);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        canvas->readPixels(px, w, h);
        std::vector<int> xs;
        const int y = int(k.tile * 0.25f);  // between horizontal lines
        for (int x = 1; x + 1 < w; ++x) {
          const auto g = [&](int at) { return int((px[size_t(y) * size_t(w) + size_t(at)] >> 8) & 0xff); };
          if (g(x) > 100 && g(x) >= g(x - 1) && g(x) > g(x + 1)) xs.push_back(x);
        }
        return xs;
      };
      const std::vector<int> exact = lines(int(k.tile * 0.87f)), whole = lines(int(std::lround(k.tile)));
      const std::string what = "tile " + std::to_string(k.tile) + (own ? ", our copies" : ", SDL's copies");
      ASSERT_GE(exact.size(), 4u) << what;
      for (int x : whole) {
        if (x < 12 || x > W - 12) continue;  // a line just past the edge finds no peak
        int nearest = 1 << 20;
        for (int e : exact) nearest = std::abs(e - x) < std::abs(nearest) ? e - x : nearest;
        // Half a pixel of drift per repeat from the centre, and the rounding of stretched pieces.
        const float allowed = 3.0f + std::fabs(float(x) - 0.5f * W) / k.tile * 0.5f;
        EXPECT_LE(float(std::abs(nearest)), allowed) << what << ": a line at x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace ke
