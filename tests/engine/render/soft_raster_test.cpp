#include "engine/render/soft_raster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/canvas.hpp"

namespace ke {
namespace {

uint32_t alphaOf(uint32_t p) { return p >> 24; }

// Triangles sharing edges cover each pixel once: a half-clear colour blended over clear shows no darker seam along
// a shared edge (a pixel drawn twice) and no hole (a pixel drawn by neither), and covers about the mesh's area.
TEST(SoftRaster, AMeshOfTrianglesCoversEachPixelOnce) {
  struct Mesh {
    const char* what;
    std::vector<SDL_FPoint> pts;
    std::vector<int> idx;
    float area;
  };
  const std::vector<Mesh> meshes = {
      {"a square cut on its diagonal", {{4, 4}, {36, 4}, {36, 36}, {4, 36}}, {0, 1, 2, 0, 2, 3}, 32 * 32},
      {"a turned square", {{20, 2}, {38, 20}, {20, 38}, {2, 20}}, {0, 1, 2, 0, 2, 3}, 18 * 18 * 2},
      {"a fan round a centre", {{20, 20}, {36, 20}, {28, 34}, {12, 34}, {4, 20}, {12, 6}, {28, 6}},
       {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1}, 2 * 16 * 14 * 1.5f},
      {"a thin sliver beside a wide one", {{3, 5}, {37, 6}, {37, 35}, {3, 6}}, {0, 1, 3, 1, 2, 3}, 0.5f * 34 * 30},
  };
  const SDL_Color half{255, 0, 0, 128};
  for (const Mesh& m : meshes) {
    std::vector<SDL_Vertex> v;
    for (SDL_FPoint p : m.pts) v.push_back({p, half, {0, 0}});
    std::vector<uint32_t> px(40 * 40, 0);
    rasterTriangles(px.data(), 40, 40, v.data(), m.idx.data(), int(m.idx.size()), SDL_BLENDMODE_BLEND);
    int covered = 0;
    for (uint32_t p : px) {
      ASSERT_TRUE(alphaOf(p) == 0 || alphaOf(p) == 128) << m.what << ": a pixel blended " << alphaOf(p);
      covered += alphaOf(p) == 128;
    }
    EXPECT_NEAR(float(covered), m.area, 0.08f * m.area) << m.what;
  }
}

// Cut to the buffer: triangles reaching past its edges or lying wholly outside write nothing out of bounds.
TEST(SoftRaster, TrianglesPastTheEdgesAreCut) {
  const SDL_Color white{255, 255, 255, 255};
  const std::vector<SDL_Vertex> v = {{{-30, -30}, white, {0, 0}}, {{70, -10}, white, {0, 0}}, {{10, 90}, white, {0, 0}},
                                     {{100, 100}, white, {0, 0}}, {{140, 100}, white, {0, 0}}, {{120, 130}, white, {0, 0}}};
  const int idx[] = {0, 1, 2, 3, 4, 5};
  std::vector<uint32_t> px(20 * 20 + 20, 0x12345678u);  // a guard row past the end
  for (size_t i = 0; i < 400; ++i) px[i] = 0;
  rasterTriangles(px.data(), 20, 20, v.data(), idx, 6, SDL_BLENDMODE_NONE);
  for (size_t i = 0; i < 400; ++i) EXPECT_EQ(px[i], 0xffffffffu) << "pixel " << i;
  for (size_t i = 400; i < px.size(); ++i) EXPECT_EQ(px[i], 0x12345678u);
}

// A picture made in windows (tiles) is the picture made whole: corners snap in the whole picture's pixels, so
// a window's edge shows no seam, even where a triangle starts left of or above it. Gradients and blending too.
TEST(SoftRaster, WindowsOfAPictureJoinIntoTheWholePicture) {
  const SDL_Color a{255, 40, 90, 200}, b{30, 200, 255, 120}, c{250, 250, 20, 255};
  const std::vector<SDL_Vertex> v = {{{1.7f, 2.2f}, a, {0, 0}},  {{57.3f, 9.6f}, b, {0, 0}}, {{23.5f, 44.9f}, c, {0, 0}},
                                     {{40.2f, 0.4f}, b, {0, 0}}, {{62.9f, 47.1f}, a, {0, 0}}, {{12.1f, 30.3f}, a, {0, 0}}};
  const int idx[] = {0, 1, 2, 3, 4, 5};
  constexpr int W = 64, H = 48;
  for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
    std::vector<uint32_t> whole(W * H, 0x10203040u);
    rasterTriangles(whole.data(), W, H, v.data(), idx, 6, mode);
    struct Cut {
      int tw, th;
    };
    for (Cut cut : {Cut{16, 16}, Cut{7, 48}, Cut{64, 5}, Cut{13, 11}}) {
      std::vector<uint32_t> joined(W * H, 0);
      for (int oy = 0; oy < H; oy += cut.th)
        for (int ox = 0; ox < W; ox += cut.tw) {
          const int tw = std::min(cut.tw, W - ox), th = std::min(cut.th, H - oy);
          std::vector<uint32_t> tile(size_t(tw * th), 0x10203040u);
          rasterTriangles(tile.data(), tw, th, v.data(), idx, 6, mode, ox, oy);
          for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) joined[size_t((oy + y) * W + ox + x)] = tile[size_t(y * tw + x)];
        }
      for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(joined[size_t(i)], whole[size_t(i)])
            << "tiles " << cut.tw << "x" << cut.th << ", mode " << int(mode) << ", pixel " << i % W << "," << i / W;
    }
  }
}

// The canvas drawing into pixels of its own makes the picture SDL's renderer makes of the same calls: fills with
// their soft edges, strokes, additive light and colour running across a triangle, within a step of rounding.
TEST(SoftRaster, TheCanvasDrawsTheSamePictureAsTheRenderer) {
  auto canvas = Canvas::createHeadless(160, 120, nullptr);
  ASSERT_TRUE(canvas);
  struct Case {
    const char* what;
    BlendMode mode;
    void (*paint)(Canvas&);
  };
  const Case cases[] = {
      {"a feathered polygon, written", BlendMode::None,
       [](Canvas& c) {
         const Vec2 pts[] = {{10.3f, 12.7f}, {140.2f, 20.1f}, {120.6f, 100.4f}, {60.5f, 70.2f}, {20.1f, 110.9f}};
         c.fillPolygon(pts, hexColor(0x2a1040));
       }},
      {"strokes blended over a fill", BlendMode::Alpha,
       [](Canvas& c) {
         c.fillCircle({80, 60}, 40.4f, withAlpha(hexColor(0x30ff90), 0.6f));
         const Vec2 zig[] = {{5, 100}, {40.5f, 20.25f}, {80.75f, 100}, {120, 20.5f}, {155, 100}};
         c.strokePolyline(zig, 6.5f, withAlpha(hexColor(0xff2050), 0.8f));
       }},
      {"a wide glowing stroke, added", BlendMode::Add,
       [](Canvas& c) {
         const Vec2 line[] = {{10, 60}, {70.5f, 30.5f}, {150, 90.25f}};
         c.strokePolyline(line, 14.0f, withAlpha(hexColor(0xff3366), 0.25f));
       }},
  };
  for (const Case& k : cases) {
    RenderTarget rt = canvas->makeTarget(160, 120);
    canvas->setTarget(&rt);
    canvas->clear({0, 0, 0, 0});
    canvas->setBlend(k.mode);
    k.paint(*canvas);
    std::vector<uint32_t> sdl;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas->readPixels(sdl, w, h));
    canvas->setTarget(nullptr);
    std::vector<uint32_t> own(160 * 120);
    canvas->setSoftTarget(&own, 160, 120);
    canvas->clear({0, 0, 0, 0});
    canvas->setBlend(k.mode);
    k.paint(*canvas);
    canvas->flush();
    EXPECT_FALSE(canvas->softTargetMissed()) << k.what;
    canvas->setSoftTarget(nullptr, 0, 0);
    int drawn = 0, off = 0;
    for (size_t i = 0; i < own.size(); ++i) {
      drawn += sdl[i] != 0;
      int worst = 0;
      for (int sh : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((sdl[i] >> sh) & 0xff) - int((own[i] >> sh) & 0xff)));
      off += worst > 3;
    }
    EXPECT_GT(drawn, 2000) << k.what;
    EXPECT_LE(off, drawn / 200) << k.what << ": " << off << " of " << drawn << " pixels differ";
  }
}

// Textures cannot be drawn into the canvas's own pixels: the picture is reported missed, not made wrong.
TEST(SoftRaster, ATexturedDrawIsReportedMissed) {
  auto canvas = Canvas::createHeadless(64, 64, nullptr);
  ASSERT_TRUE(canvas);
  std::vector<uint32_t> own(64 * 64);
  canvas->setSoftTarget(&own, 64, 64);
  canvas->fillRect({4, 4, 20, 20}, hexColor(0xffffff));
  canvas->flush();
  EXPECT_FALSE(canvas->softTargetMissed());
  canvas->glow({32, 32}, 10, hexColor(0xffffff));
  canvas->flush();
  EXPECT_TRUE(canvas->softTargetMissed());
  canvas->setSoftTarget(nullptr, 0, 0);
  EXPECT_FALSE(canvas->softTargetMissed());
}

}  // namespace
}  // namespace ke
