// The canvas on an OpenGL renderer (SDL's offscreen video driver; on a machine without a GPU, Mesa's software
// rasteriser). Skipped where no OpenGL renderer can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/shape_cache.hpp"
#include "engine/render/sprite_library.hpp"
#include "engine/render/texture_cache.hpp"
#include "render_fixture.hpp"

namespace ke {
namespace {

constexpr int kW = 160, kH = 120;

class GlCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    videoUp_ = true;
    window_ = SDL_CreateWindow("gl test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
    Canvas::WindowOptions opts;
    opts.vsync = false;
    std::string err;
    canvas = Canvas::createForWindow(window_, opts, &err);
    if (!canvas || canvas->rendererName() != "opengl") GTEST_SKIP() << "no OpenGL renderer " << err;
  }
  void TearDown() override {
    canvas.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(canvas->readPixels(px, w, h));
    return px;
  }
  static int channelDiff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)));
    return d;
  }

  std::unique_ptr<Canvas> canvas;

 private:
  SDL_Window* window_ = nullptr;
  bool videoUp_ = false;
};

// Pieces whose order shows: light under and over translucent shapes, an opaque panel large enough to go alone,
// small and large glows, additive plain light.
void drawScene(Canvas& c) {
  c.clear({0.05f, 0.05f, 0.1f, 1});
  c.setBlend(BlendMode::Alpha);
  c.fillRect({5, 5, 150, 110}, {0.2f, 0.1f, 0.3f, 1});  // 16,500 px²: opaque, large enough to go alone
  c.glow({60, 60}, 40, {1, 0.2f, 0.3f, 0.8f});             // large disc
  c.fillCircle({60, 60}, 20, {0.1f, 0.6f, 0.9f, 0.6f});    // translucent over the light
  c.glow({60, 60}, 8, {1, 1, 0.4f, 1});                    // small disc over the circle
  c.strokeCircle({110, 60}, 18, 3, {1, 0.3f, 0.2f, 1});
  c.setBlend(BlendMode::Add);
  c.fillTriangle({90, 20}, {150, 30}, {120, 100}, {0.3f, 0.3f, 0.1f, 0.7f});
  c.setBlend(BlendMode::Alpha);
  c.fillRect({0, 0, 160, 120}, {0.3f, 0.9f, 0.3f, 0.15f});  // a translucent shade over everything
  c.glow({130, 90}, 25, {0.2f, 0.9f, 1, 0.6f});
  c.glow({20, 100}, 70, {0.9f, 0.5f, 1, 0.5f});  // the largest disc, partly off the output
  c.flush();
}

TEST_F(GlCanvasTest, MergedBatchesDrawWhatSeparateOnesDrawInFewerSubmits) {
  ASSERT_TRUE(canvas->mergesBatches());
  canvas->resetStats();
  drawScene(*canvas);
  const int mergedSubmits = canvas->stats().submits;
  const std::vector<uint32_t> merged = pixels();

  canvas->setMergedBatches(false);
  EXPECT_FALSE(canvas->mergesBatches());
  canvas->resetStats();
  drawScene(*canvas);
  const int separateSubmits = canvas->stats().submits;
  const std::vector<uint32_t> separate = pixels();

  ASSERT_EQ(merged.size(), separate.size());
  int worst = 0;
  size_t off = 0;
  for (size_t i = 0; i < merged.size(); ++i) {
    const int d = channelDiff(merged[i], separate[i]);
    worst = std::max(worst, d);
    off += d > 3;
  }
  // Premultiplying colours to bytes rounds; anything out of order would differ by far more.
  EXPECT_LE(worst, 12);
  EXPECT_LE(off, merged.size() / 200) << "worst " << worst;
  EXPECT_LT(mergedSubmits, separateSubmits);
  EXPECT_LE(mergedSubmits, 4);  // the clear aside: the panel alone, then everything else in one
}

TEST_F(GlCanvasTest, ManyHazardsLikePiecesStayInOneSubmit) {
  // A glow, a filled body and an outline each, forty times: one batch however many there are.
  canvas->clear({0, 0, 0, 1});
  canvas->resetStats();
  for (int i = 0; i < 40; ++i) {
    const Vec2 p{float(10 + (i % 8) * 18), float(15 + (i / 8) * 22)};
    canvas->glow(p, 12, {1, 0.2f, 0.3f, 0.6f});
    canvas->fillCircle(p, 6, {0.1f, 0.02f, 0.05f, 1});
    canvas->strokeCircle(p, 6, 1.5f, {1, 0.2f, 0.3f, 1});
  }
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 1);
}

TEST_F(GlCanvasTest, TilesAreOneBatchOfQuadsWithTheTexturesPixels) {
  // A 4 x 4 texture of distinct opaque colours, repeated over the output at a shifted phase.
  std::vector<uint32_t> tile(16);
  for (int i = 0; i < 16; ++i) tile[size_t(i)] = 0xff000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 16) << 8 | uint32_t(i * 5);
  SDL_Texture* tex = SDL_CreateTexture(canvas->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  ASSERT_TRUE(tex);
  SDL_UpdateTexture(tex, nullptr, tile.data(), 16);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  canvas->clear({0, 0, 0, 1});
  canvas->setBlend(BlendMode::Alpha);
  canvas->resetStats();
  const RectF dst{3, 5, 150, 100};
  canvas->drawTiled(tex, dst, {4, 4}, {0.25f, 0.5f});
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 1);
  const std::vector<uint32_t> px = pixels();
  for (const auto& [x, y] : {std::pair{3, 5}, {4, 5}, {10, 20}, {152, 104}, {77, 61}}) {
    // The rectangle's corner shows the texture at a quarter across and half down: pixel (1, 2).
    const int tx = ((x - 3) + 1) % 4, ty = ((y - 5) + 2) % 4;
    EXPECT_EQ(px[size_t(y * kW + x)] & 0xffffff, tile[size_t(ty * 4 + tx)] & 0xffffff) << x << "," << y;
  }
  EXPECT_EQ(px[size_t(2 * kW + 2)] & 0xffffff, 0u);     // outside: untouched
  EXPECT_EQ(px[size_t(110 * kW + 155)] & 0xffffff, 0u);
  SDL_DestroyTexture(tex);
}

// The screen's clear waits for the first thing drawn, and is left out only under an opaque picture over the whole
// output: whatever else comes first (a read, another target, a shape, a picture short of an edge) meets it done.
TEST_F(GlCanvasTest, AClearIsLeftOutOnlyUnderAWholeOutputPicture) {
  enum class Then { Covered, ShortOfAnEdge, ShapeFirst, TargetFirst, ReadFirst };
  struct Case {
    Then then;
    bool clearLeftOut;
  };
  RenderTarget other = canvas->makeTarget(16, 16);
  ASSERT_TRUE(other.valid());
  for (const Case& k : {Case{Then::Covered, true}, Case{Then::ShortOfAnEdge, false}, Case{Then::ShapeFirst, false},
                        Case{Then::TargetFirst, false}, Case{Then::ReadFirst, false}}) {
    const int what = int(k.then);
    std::vector<Canvas::Submit> subs;
    canvas->record(&subs);
    canvas->clear({1, 0, 0, 1});  // red
    canvas->setBlend(BlendMode::None);
    RectF picture{0, 0, float(kW), float(kH)};
    if (k.then == Then::ShapeFirst) {
      canvas->setBlend(BlendMode::Alpha);
      canvas->fillRect({2, 2, 4, 4}, {0, 0, 1, 1});
      canvas->setBlend(BlendMode::None);
    }
    if (k.then == Then::TargetFirst) {
      canvas->setTarget(&other);
      canvas->clear({0, 1, 0, 1});
      canvas->setTarget(nullptr);
    }
    if (k.then == Then::ReadFirst) { EXPECT_EQ(canvas->readPixel(5, 5) & 0xffffff, 0xff0000u) << what; }
    if (k.then == Then::ShortOfAnEdge) picture.h -= 1;
    canvas->skipClear(picture);
    canvas->fillRect({0, 0, float(kW), float(kH) - 1}, {0.2f, 0.4f, 0.6f, 1});  // all but the bottom row
    canvas->flush();
    canvas->record(nullptr);
    const std::vector<uint32_t> px = pixels();
    const uint32_t bottom = px[size_t((kH - 1) * kW + 7)] & 0xffffff;
    if (k.clearLeftOut) EXPECT_NE(bottom, 0xff0000u) << what;
    else EXPECT_EQ(bottom, 0xff0000u) << "the clear shows below the picture: " << what;
    EXPECT_EQ(px[size_t(40 * kW + 60)] & 0xffffff, 0x336699u) << what;
    bool cleared = false;
    for (const Canvas::Submit& s : subs) cleared = cleared || (s.kind == Canvas::Submit::Kind::Clear && s.clearColor.r == 255 && s.clearColor.g == 0);
    EXPECT_EQ(cleared, !k.clearLeftOut) << "the recording holds the screen's clear as drawn: " << what;
  }
}

// A large faint glow (a nebula) is sampled nearest from a finer disc of its own rather than linearly from the
// atlas: it looks as the plain linear disc does, a level or two apart at most. A bright or small one stays in the
// atlas.
TEST_F(GlCanvasTest, LargeFaintGlowsComeFromTheirOwnDiscAndLookTheSame) {
  struct Case {
    Vec2 centre;
    float radius;
    Color colour;
    bool own;
  };
  const Case cases[] = {
      {{80, 60}, 150, {0.1f, 0.4f, 1, 0.16f}, true},    // a nebula over the whole output
      {{20, 100}, 190, {0.2f, 0.8f, 0.9f, 0.1f}, true},  // off centre, partly off the output
      {{80, 60}, 150, {1, 0.3f, 0.2f, 0.8f}, false},     // bright: the atlas's linear disc
      {{80, 60}, 40, {0.1f, 0.4f, 1, 0.16f}, false},     // small: a square from the atlas
  };
  for (const Case& k : cases) {
    std::vector<uint32_t> px[2];
    SDL_Texture* drawnFrom = nullptr;
    for (int merged = 0; merged < 2; ++merged) {
      canvas->setMergedBatches(merged != 0);
      std::vector<Canvas::Submit> subs;
      canvas->record(&subs);
      canvas->clear({0.02f, 0.02f, 0.06f, 1});
      canvas->glow(k.centre, k.radius, k.colour);
      canvas->flush();
      canvas->record(nullptr);
      if (merged)
        for (const Canvas::Submit& s : subs)
          if (s.kind == Canvas::Submit::Kind::Geometry) drawnFrom = s.texture;
      px[merged] = pixels();
    }
    int worst = 0;
    for (size_t i = 0; i < px[0].size(); ++i) worst = std::max(worst, channelDiff(px[0][i], px[1][i]));
    EXPECT_LE(worst, 2) << k.radius;
    EXPECT_NE(px[1][size_t(60 * kW + 80)], px[1][0]) << "the glow shows";
    ASSERT_NE(drawnFrom, nullptr);
    EXPECT_EQ(drawnFrom != canvas->atlasTexture(), k.own) << k.radius;
  }
}

TEST_F(GlCanvasTest, ShapesDrawnFromTheAtlasMatchLiveOnesInOneSubmit) {
  const SpriteLibrary lib = SpriteLibrary::withBuiltins();
  const SpriteShape* saw = lib.find("shape/saw");
  ASSERT_TRUE(saw);
  ShapeCache cache(*canvas);
  cache.rotatedPixels = 0;  // as a GPU canvas has it: one picture a size, turned as a quad
  // Turned, mirrored and of two sizes: each drawn from one picture of its size.
  auto draw = [&] {
    canvas->clear({0.02f, 0.02f, 0.06f, 1});
    canvas->setBlend(BlendMode::Alpha);
    for (int i = 0; i < 12; ++i) {
      const float size = i % 2 ? 18.0f : 30.0f;
      const Affine2 at = Affine2::trs({float(20 + (i % 6) * 24), float(30 + (i / 6) * 55)}, 0.37f * float(i),
                                      {i % 3 == 0 ? -size : size, size});
      cache.draw(*saw, at, {1, 0.2f, 0.3f, i % 4 == 0 ? 0.6f : 1});
    }
    canvas->flush();
  };
  canvas->setWarming(true);  // a load: every picture made at once
  draw();
  canvas->setWarming(false);
  EXPECT_GE(cache.entries(), 2u);
  canvas->resetStats();
  const uint64_t made = canvas->picturesMade();
  draw();
  EXPECT_EQ(canvas->picturesMade(), made);  // nothing made again
  EXPECT_EQ(canvas->stats().submits, 1);
  const std::vector<uint32_t> cached = pixels();

  cache.enabled = false;
  draw();
  const std::vector<uint32_t> live = pixels();
  // Resampled from a picture up to a fifth larger: edges soften a little, nothing moves or goes missing (the
  // software canvas's copies are held to the same).
  double diff = 0, energy = 0;
  for (size_t i = 0; i < live.size(); ++i)
    for (int sh : {0, 8, 16}) {
      const int x = int((live[i] >> sh) & 0xff), y = int((cached[i] >> sh) & 0xff);
      diff += std::abs(x - y);
      energy += x;
    }
  EXPECT_LT(diff / energy, 0.15);
}


// A hazard's halo, its shape's glows and its body are one picture: one quad of the atlas each, drawn where and as
// the live pieces would be (halo under the body, a mine's core glow over it), turned and mirrored with the body.
TEST_F(GlCanvasTest, LitHazardsAreOneQuadEachAndLookAsTheirPiecesDrawnLive) {
  const SpriteLibrary lib = SpriteLibrary::withBuiltins();
  const SpriteShape* saw = lib.find("shape/saw");
  const SpriteShape* mine = lib.find("shape/mine");
  ASSERT_TRUE(saw && mine);
  ShapeCache cache(*canvas);
  cache.rotatedPixels = 0;
  struct Piece {
    const SpriteShape* shape;
    Affine2 at;
    Color tint, halo;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < 8; ++i) {
    const float size = i % 2 ? 16.0f : 26.0f;
    // Close enough that each light falls on its neighbours' bodies: the order between objects shows.
    pieces.push_back({i % 2 ? mine : saw,
                      Affine2::trs({float(22 + (i % 4) * 36), float(34 + (i / 4) * 50)}, 0.6f * float(i), {i == 2 ? -size : size, size}),
                      {1, 0.2f, 0.3f, i == 5 ? 0.7f : 1}, {1, 0.2f, 0.3f, i == 3 ? 0.4f : 0.6f}});
  }
  const float halo = 1.25f;  // of the body's size: a halo two and a half times as wide
  auto draw = [&](bool asOne) {
    canvas->clear({0.02f, 0.02f, 0.06f, 1});
    canvas->setBlend(BlendMode::Alpha);
    for (const Piece& p : pieces) {
      const float scale = std::sqrt(p.at.a * p.at.a + p.at.b * p.at.b);
      if (asOne) {
        EXPECT_TRUE(cache.drawLit(*p.shape, p.at, p.tint, halo * scale, p.halo));
        continue;
      }
      canvas->glow(p.at.apply({0, 0}), halo * scale, p.halo);
      cache.draw(*p.shape, p.at, p.tint);
    }
    canvas->flush();
    cache.endFrame();
  };
  canvas->setWarming(true);
  for (const Piece& p : pieces) cache.warmLit(*p.shape, p.at, p.tint, halo * std::sqrt(p.at.a * p.at.a + p.at.b * p.at.b), p.halo);
  draw(false);  // the shapes' own pictures too
  canvas->setWarming(false);
  EXPECT_EQ(cache.litEntries(), 4u);  // a saw (mirrored too) and mines: plain, of a translucent tint, of a fainter halo
  canvas->resetStats();
  const uint64_t made = canvas->picturesMade();
  draw(true);
  EXPECT_EQ(canvas->picturesMade(), made);
  EXPECT_EQ(canvas->stats().submits, 1);
  EXPECT_EQ(canvas->stats().triangles, 2 * int(pieces.size()));
  const std::vector<uint32_t> one = pixels();
  draw(false);
  const std::vector<uint32_t> live = pixels();
  double diff = 0, energy = 0;
  int far = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    far += channelDiff(live[i], one[i]) > 48;
    for (int sh : {0, 8, 16}) {
      diff += std::abs(int((live[i] >> sh) & 0xff) - int((one[i] >> sh) & 0xff));
      energy += int((live[i] >> sh) & 0xff);
    }
  }
  // Resampled once from a picture up to a fifth larger, as the shapes' own pictures are: edges soften a little,
  // the light is where it was.
  EXPECT_LT(diff / energy, 0.08);
  EXPECT_LT(far, int(live.size()) / 200);
}

// Any live drawing about a placement as one picture: an edged square stretched three to one (a floor), a thin
// ring, a toothed star with its halo, turned and mirrored. Each is one quad (the star in its light an octagon); the
// picture is what the live strokes, fills and light drew.
TEST_F(GlCanvasTest, APictureOfLiveDrawingIsOneQuadAndLooksAsDrawnLive) {
  ShapeCache cache(*canvas);
  std::vector<Vec2> star;
  for (int i = 0; i < 20; ++i) {
    const float a = 6.28318531f * float(i) / 20.0f, r = i % 2 ? 0.38f : 0.5f;
    star.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  struct Case {
    const char* what;
    Affine2 at;
    Vec2 half;  // the placement's units
    int kind;   // 0 edged square, 1 ring, 2 star with a halo
    bool round;  // all of it within the inscribed circle: large enough, an octagon of six triangles
  };
  const Case cases[] = {
      {"floor", Affine2::trs({60, 100}, 0.2f, {72, 24}), {0.5f + 4.0f / 24, 0.5f + 4.0f / 24}, 0, false},
      {"ring", Affine2::trs({40, 45}, 0.0f, {50, 50}), {0.56f, 0.56f}, 1, false},
      {"star", Affine2::trs({115, 50}, 0.7f, {-34, 34}), {1.3f, 1.3f}, 2, true},
  };
  for (const Case& k : cases) {
    auto paint = [&] {
      const Affine2 saved = canvas->transform();
      if (k.kind == 2) canvas->glow(k.at.apply({0, 0}), 1.2f * 34, {1, 0.2f, 0.3f, 0.6f});
      canvas->setTransform(saved * k.at);
      if (k.kind == 0) {
        canvas->fillRect({-0.5f, -0.5f, 1, 1}, {0.1f, 0.03f, 0.05f, 1});
        const Vec2 sq[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        canvas->strokePolygon(sq, 0.12f, {1, 0.2f, 0.3f, 1});
      } else if (k.kind == 1) {
        canvas->strokeCircle({0, 0}, 0.5f, 0.06f, {0.3f, 0.9f, 1, 1});
      } else {
        canvas->fillPolygon(star, {0.25f, 0.05f, 0.08f, 0.95f});
        canvas->strokePolygon(star, 0.05f, {1, 0.2f, 0.3f, 1});
      }
      canvas->setTransform(saved);
    };
    auto draw = [&](bool asOne) {
      canvas->clear({0.02f, 0.02f, 0.06f, 1});
      canvas->setBlend(BlendMode::Alpha);
      if (asOne) EXPECT_TRUE(cache.drawPicture(uint64_t(k.kind + 1), k.at, k.half, false, paint, k.round)) << k.what;
      else paint();
      canvas->flush();
    };
    canvas->setWarming(true);
    draw(true);
    canvas->setWarming(false);
    canvas->resetStats();
    draw(true);
    EXPECT_EQ(canvas->stats().triangles, k.round ? 6 : 2) << k.what;
    const std::vector<uint32_t> one = pixels();
    draw(false);
    const std::vector<uint32_t> live = pixels();
    double diff = 0, energy = 0;
    for (size_t i = 0; i < live.size(); ++i)
      for (int sh : {0, 8, 16}) {
        diff += std::abs(int((live[i] >> sh) & 0xff) - int((one[i] >> sh) & 0xff));
        energy += int((live[i] >> sh) & 0xff);
      }
    EXPECT_LT(diff / energy, 0.08) << k.what;
  }
}

// Merged lines take their soft edges from the atlas's line profiles: two triangles a segment instead of six, the
// same line as the live feathered one (thin and thick, open and closed, alpha and additive).
TEST_F(GlCanvasTest, LinesFromTheProfileLookAsFeatheredOnesInATrianglePairASegment) {
  std::vector<Vec2> teeth;
  for (int i = 0; i <= 14; ++i) teeth.push_back({8.0f + float(i) * 10.5f, i % 2 ? 30.0f : 52.0f});
  const std::vector<Vec2> box{{20, 70}, {140, 76}, {132, 112}, {26, 106}};
  struct Case {
    float width;
    bool closed, additive;
  };
  const Case cases[] = {{1.2f, false, false}, {3, false, false}, {7, true, false}, {20, false, false}, {4, true, true}, {12, false, true}};
  for (const Case& k : cases) {
    auto draw = [&] {
      canvas->clear({0.05f, 0.03f, 0.1f, 1});
      canvas->setBlend(BlendMode::Alpha);
      canvas->fillRect({60, 20, 50, 90}, {0.2f, 0.5f, 0.3f, 0.8f});  // under part of it: the blending shows
      canvas->setBlend(k.additive ? BlendMode::Add : BlendMode::Alpha);
      const std::vector<Vec2>& pts = k.closed ? box : teeth;
      canvas->strokePolyline(pts, k.width, {1, 0.2f, 0.35f, 0.9f}, k.closed);
      canvas->setBlend(BlendMode::Alpha);
      canvas->flush();
    };
    canvas->resetStats();
    draw();
    const size_t segs = k.closed ? box.size() : teeth.size() - 1;
    EXPECT_EQ(canvas->stats().triangles, int(2 + 2 * segs)) << k.width;  // the panel and the line
    const std::vector<uint32_t> profiled = pixels();
    canvas->setMergedBatches(false);
    draw();
    canvas->setMergedBatches(true);
    const std::vector<uint32_t> live = pixels();
    double diff = 0, energy = 0;
    int most = 0;
    for (size_t i = 0; i < live.size(); ++i) {
      most = std::max(most, channelDiff(live[i], profiled[i]));
      for (int sh : {0, 8, 16}) {
        diff += std::abs(int((live[i] >> sh) & 0xff) - int((profiled[i] >> sh) & 0xff));
        energy += int((live[i] >> sh) & 0xff);
      }
    }
    EXPECT_LT(diff / energy, 0.02) << k.width;
    EXPECT_LE(most, 64) << k.width;  // an edge pixel a little softer or harder, never a line moved or missing
  }
}

// Out of flight a look is kept once it held for a few frames; a tint changing every frame (a fade) never makes
// one, and a sheared placement (which a turned quad cannot follow) is drawn as pieces.
TEST_F(GlCanvasTest, LitPicturesWaitForALookThatHolds) {
  const SpriteLibrary lib = SpriteLibrary::withBuiltins();
  const SpriteShape* saw = lib.find("shape/saw");
  ASSERT_TRUE(saw);
  ShapeCache cache(*canvas);
  cache.rotatedPixels = 0;
  const Affine2 at = Affine2::trs({60, 60}, 0.3f, {24, 24});
  const Color halo{1, 0.2f, 0.3f, 0.6f};
  const uint64_t made = canvas->picturesMade();
  for (int f = 0; f < 10; ++f) {
    EXPECT_FALSE(cache.drawLit(*saw, at, {1, 0.2f, 0.3f, 1.0f - 0.05f * float(f)}, 30, halo)) << f;
    canvas->present();
    cache.endFrame();
  }
  EXPECT_EQ(canvas->picturesMade(), made);
  for (int f = 0; f < ShapeCache::kLitFrames; ++f) {
    EXPECT_EQ(cache.drawLit(*saw, at, {1, 0.2f, 0.3f, 1}, 30, halo), f + 1 == ShapeCache::kLitFrames) << f;
    canvas->present();
    cache.endFrame();
  }
  EXPECT_EQ(cache.litEntries(), 1u);
  const Affine2 sheared{24, 0, 12, 24, 60, 60};
  canvas->setWarming(true);
  EXPECT_FALSE(cache.drawLit(*saw, sheared, {1, 0.2f, 0.3f, 1}, 30, halo));
  canvas->setWarming(false);
  EXPECT_EQ(cache.litEntries(), 1u);
}

// Triangles wholly off the output are left out of the submit: a rail running on past the screen, a wall's far
// end, a shape just beside it. What shows is the same as with every triangle drawn.
TEST_F(GlCanvasTest, TrianglesOffTheOutputAreLeftOutAndThePictureIsTheSame) {
  std::vector<Vec2> rail;
  for (int i = 0; i <= 120; ++i) rail.push_back({-400.0f + float(i) * 8.0f, 60.0f + 30.0f * std::sin(float(i) * 0.3f)});
  auto draw = [&] {
    canvas->clear({0.02f, 0.02f, 0.06f, 1});
    canvas->setBlend(BlendMode::Alpha);
    canvas->strokePolyline(rail, 4, {0.3f, 0.8f, 1, 1});
    canvas->fillCircle({kW + 30.0f, 40}, 25, {1, 0.2f, 0.3f, 1});  // wholly beside the output
    canvas->fillCircle({kW - 5.0f, 90}, 20, {1, 0.6f, 0.2f, 0.8f});  // straddling its edge
    canvas->glow({-60, 20}, 50, {1, 1, 1, 1});                        // its light just reaching in
    canvas->flush();
  };
  canvas->resetStats();
  draw();
  const int culled = canvas->stats().triangles;
  const std::vector<uint32_t> shown = pixels();
  canvas->setCulling(false);
  canvas->resetStats();
  draw();
  const int all = canvas->stats().triangles;
  const std::vector<uint32_t> every = pixels();
  canvas->setCulling(true);
  EXPECT_LT(culled * 3, all) << culled << " of " << all;  // most of the rail lies beside the output
  ASSERT_EQ(shown.size(), every.size());
  for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i], every[i]) << "pixel " << i % kW << "," << i / kW;
  EXPECT_NE(shown[size_t(90 * kW + kW - 2)], shown[0]);  // the straddling disc shows

  // Nothing at all on the output: no submit.
  canvas->resetStats();
  canvas->fillCircle({-50, -50}, 20, {1, 1, 1, 1});
  canvas->strokeLine({kW + 10.0f, 0}, {kW + 90.0f, kH}, 3, {1, 1, 1, 1});
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 0);
}

// A glow's fan stops where its light no longer shows: everything past it, drawn whole, would round away.
TEST_F(GlCanvasTest, GlowsStopWhereTheirLightRoundsAway) {
  struct Case {
    float radius;
    Color colour;
    float reachAtMost;  // of the radius, the fan's corners included
    float reachAtLeast;
  };
  const Case cases[] = {
      {55, {0.1f, 0.4f, 1, 0.16f}, 0.92f, 0.8f},  // a faint nebula: its outer rim adds nothing
      {55, {0.2f, 0.8f, 0.9f, 0.1f}, 0.9f, 0.75f},
      {130, {0.1f, 0.4f, 1, 0.16f}, 0.92f, 0.8f},  // large: a fan, partly off the output
      {30, {1, 0.2f, 0.3f, 0.7f}, 1.03f, 0.95f},  // a bright hazard's light shows nearly to its edge
      {12, {1, 1, 1, 1}, 1.03f, 0.97f},           // a small disc of the atlas
  };
  const SDL_Color ground{40, 30, 60, 255};
  const Vec2 at{80, 60};
  for (const Case& k : cases) {
    std::vector<Canvas::Submit> subs;
    canvas->clear({ground.r / 255.0f, ground.g / 255.0f, ground.b / 255.0f, 1});
    canvas->record(&subs);
    canvas->glow(at, k.radius, k.colour);
    canvas->flush();
    canvas->record(nullptr);
    // How far the drawn piece reaches across and up (a square's or a fan's corners): past it nothing is drawn.
    float reach = 0;
    for (const Canvas::Submit& sub : subs)
      for (const SDL_Vertex& v : sub.verts)
        reach = std::max({reach, std::fabs(v.position.x - at.x), std::fabs(v.position.y - at.y)});
    EXPECT_LE(reach, k.reachAtMost * k.radius) << k.radius << " alpha " << k.colour.a;
    EXPECT_GE(reach, k.reachAtLeast * k.radius) << k.radius << " alpha " << k.colour.a;
    const std::vector<uint32_t> cut = pixels();

    // Drawn whole (separate batches draw the full square): past the fan nothing differs from the ground.
    canvas->setMergedBatches(false);
    canvas->clear({ground.r / 255.0f, ground.g / 255.0f, ground.b / 255.0f, 1});
    canvas->glow(at, k.radius, k.colour);
    canvas->flush();
    const std::vector<uint32_t> whole = pixels();
    canvas->setMergedBatches(true);
    const uint32_t plain = 0xff000000u | uint32_t(ground.r) << 16 | uint32_t(ground.g) << 8 | ground.b;
    int lit = 0, lost = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const float d = (Vec2{float(x) + 0.5f, float(y) + 0.5f} - at).length();
        const uint32_t w = whole[size_t(y * kW + x)] | 0xff000000u;
        if (d < reach * 0.9f) lit += w != plain;
        if (d > reach + 1) lost += channelDiff(w, plain) > 0;
      }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(lost, 0) << "light left out past " << reach << " of " << k.radius;
    int outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (std::fabs(float(x) + 0.5f - at.x) > reach + 1 || std::fabs(float(y) + 0.5f - at.y) > reach + 1)
          outside += (cut[size_t(y * kW + x)] | 0xff000000u) != plain;
    EXPECT_EQ(outside, 0);
  }
  // Too faint to add a level anywhere (premultiplied, its colour is nought): nothing is drawn at all.
  canvas->resetStats();
  canvas->glow(at, 40, {0.1f, 0.1f, 0.1f, 0.01f});
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 0);
}

// The first layer over a freshly cleared screen (a haze of noise) goes unblended, already laid onto the clear
// colour: the same picture as blending it, for pixels a software GL fills without reading the screen.
// The fixture's render module drawn into the window by OpenGL; false (with why in `err`) where there is none.
bool attachOpenGl(test::RenderFixture& f, SDL_Window* window, std::string* err) {
  Canvas::WindowOptions opts;
  opts.vsync = false;
  return f.render().attachWindow(window, opts, err) && f.render().canvas().rendererName() == "opengl";
}

TEST(GlTiledSprite, AFirstLayerGoesUnblendedAndLooksAsItDoesBlended) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
  struct Case {
    bool additive;
    const char* ground;
  };
  for (const Case& k : {Case{true, "[0.05,0.02,0.1,1]"}, Case{false, "[0.3,0.1,0.2,1]"}}) {
    std::vector<uint32_t> px[2];
    SDL_BlendMode firstBlend[2] = {SDL_BLENDMODE_INVALID, SDL_BLENDMODE_INVALID};
    for (int speck = 0; speck < 2; ++speck) {
      SDL_Window* window = SDL_CreateWindow("gl test", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (!window) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
      {
        test::RenderFixture f(320, 180);
        f.addScene("T", test::hazeScene(k.ground, k.additive, speck != 0));
        f.boot();
        std::string err;
        if (!attachOpenGl(f, window, &err)) {
          SDL_DestroyWindow(window);
          GTEST_SKIP() << "no OpenGL renderer " << err;
        }
        ASSERT_TRUE(f.load("T"));
        f.frames(4);  // the tinted copy is made after a few frames of the same tint
        std::vector<Canvas::Submit> subs;
        f.render().canvas().record(&subs);
        f.render().render();
        f.render().canvas().record(nullptr);
        for (const Canvas::Submit& s : subs)
          if (s.kind == Canvas::Submit::Kind::Geometry && s.texture) {
            firstBlend[speck] = s.blend;
            break;
          }
        // A window's picture is read before it is shown.
        f.render().screenshot((f.dir() / "shot.png").string());
        int w = 0, h = 0;
        f.render().canvas().readPixels(px[speck], w, h);
      }
      SDL_DestroyWindow(window);
    }
    EXPECT_EQ(firstBlend[0], SDL_BLENDMODE_NONE) << (k.additive ? "added" : "blended");
    EXPECT_NE(firstBlend[1], SDL_BLENDMODE_NONE);
    ASSERT_EQ(px[0].size(), px[1].size());
    int worst = 0;
    for (size_t i = 0; i < px[0].size(); ++i)
      if (i % 320 > 20 || i / 320 > 20) {  // away from the speck
        int d = 0;
        for (int sh = 0; sh < 24; sh += 8) d = std::max(d, std::abs(int((px[0][i] >> sh) & 0xff) - int((px[1][i] >> sh) & 0xff)));
        worst = std::max(worst, d);
      }
    EXPECT_LE(worst, 3) << (k.additive ? "added" : "blended");  // the two blends round apart, no more
    EXPECT_NE(px[0][320 * 90 + 160], px[0][0]) << "the haze shows";
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A grid layer added over a haze goes as long quads, one a line, not as its tiles (cut to their lines where the
// lines are sparse): the same picture, a crossing's two parts rounding apart by a level at most, from fewer
// pixels and, where the tiles were cut, fewer triangles. Layers placed so repeats are cut at every edge, short of
// the output on every side, and partly off it; a zoomed tile (stretched from another size) stays as it was.
TEST(GlTiledSprite, GridLinesGoAsLongQuadsAndLookAsTheirTiles) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
  struct Case {
    const char* position;
    const char* size;
    const char* tile;
    const char* density;
    bool atSize;  // the tile lands on whole pixels of its texture's size
    bool cut;     // the tiles were cut to their lines (sparse)
  };
  const Case cases[] = {
      {"[0,0]", "[40,20]", "[5,5]", "2", true, true},             // the whole output
      {"[0.37,-0.61]", "[40,20]", "[3.3,3.3]", "3", true, false},  // repeats cut at every edge, dense lines
      {"[-4.2,1.3]", "[9,7]", "[4.4,4.4]", "1", true, true},       // a layer short of the output on every side
      {"[-9.5,-4]", "[6,5]", "[4,4]", "2", true, false},           // partly off the output's corner: a few pieces
      {"[0,0]", "[40,20]", "[1.7,1.7]", "1", false, false},        // smaller than the least texture: stretched
  };
  auto area = [](const Canvas::Submit& s) {
    double a = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
      SDL_FPoint p[3];
      for (int j = 0; j < 3; ++j) {
        p[j] = s.verts[size_t(s.indices[t + size_t(j)])].position;
        p[j].x = std::clamp(p[j].x, 0.0f, 320.0f), p[j].y = std::clamp(p[j].y, 0.0f, 180.0f);
      }
      a += 0.5 * std::fabs(double((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)));
    }
    return a;
  };
  for (const Case& k : cases) {
    const std::string what = std::string(k.position) + " tile " + k.tile;
    std::vector<uint32_t> px[2];
    size_t tris[2] = {0, 0};
    double covered[2] = {0, 0};
    bool strip[2] = {false, false};
    for (int split = 0; split < 2; ++split) {
      SDL_Window* window = SDL_CreateWindow("gl test", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (!window) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
      {
        test::RenderFixture f(320, 180);
        const std::string scene = std::string(R"({"format":1,"objects":[
          {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0.02,0.03,0.08,1]}]},
          {"name":"haze","components":[{"type":"TiledSprite","texture":"noise","size":[40,20],"tile":[6,6],"seed":5,
            "color":[0.2,0.1,0.35,0.5],"sortingOrder":-30}]},
          {"name":"grid","position":)") + k.position + R"(,"components":[{"type":"TiledSprite","texture":"grid","size":)" +
                                  k.size + R"(,"tile":)" + k.tile + R"(,"density":)" + k.density +
                                  R"(,"seed":9,"color":[0.4,0.8,1,0.5],"sortingOrder":-10}]}]})";
        f.addScene("G", scene);
        f.boot();
        std::string err;
        if (!attachOpenGl(f, window, &err)) {
          SDL_DestroyWindow(window);
          GTEST_SKIP() << "no OpenGL renderer " << err;
        }
        f.render().textures().setLineSplits(split != 0);
        ASSERT_TRUE(f.load("G"));
        f.frames(4);  // the haze goes flattened, unblended: the added submit is the grid's
        std::vector<Canvas::Submit> subs;
        f.render().canvas().record(&subs);
        f.render().render();
        f.render().canvas().record(nullptr);
        for (const Canvas::Submit& s : subs)
          if (s.kind == Canvas::Submit::Kind::Geometry && s.blend == SDL_BLENDMODE_ADD) {
            tris[split] += s.indices.size() / 3;
            covered[split] += area(s);
            int tw = 0, th = 0;
            SDL_QueryTexture(s.texture, nullptr, nullptr, &tw, &th);
            strip[split] = strip[split] || tw != th;  // the lines' strip, not a square tile
          }
        f.render().screenshot((f.dir() / "shot.png").string());
        int w = 0, h = 0;
        f.render().canvas().readPixels(px[split], w, h);
      }
      SDL_DestroyWindow(window);
    }
    ASSERT_EQ(px[0].size(), px[1].size());
    int worst = 0;
    size_t lit = 0;
    for (size_t i = 0; i < px[0].size(); ++i) {
      int d = 0;
      for (int sh = 0; sh < 24; sh += 8) d = std::max(d, std::abs(int((px[0][i] >> sh) & 0xff) - int((px[1][i] >> sh) & 0xff)));
      worst = std::max(worst, d);
      lit += ((px[0][i] >> 8) & 0xff) > 0x50;  // a grid line's green: the haze alone stays far below
    }
    EXPECT_LE(worst, 1) << what;
    EXPECT_GT(lit, 150u) << "the grid shows: " << what;
    EXPECT_FALSE(strip[0]) << what;
    EXPECT_EQ(strip[1], k.atSize) << what;
    if (!k.atSize) {
      EXPECT_EQ(tris[1], tris[0]) << what;
      continue;
    }
    EXPECT_LT(covered[1], covered[0]) << what;
    if (k.cut) { EXPECT_LT(tris[1] * 2, tris[0]) << what; }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace ke
