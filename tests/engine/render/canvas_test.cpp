#include "engine/render/canvas.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ke {
namespace {

constexpr uint32_t kBg = 0x101020;

struct Rgb {
  int r, g, b;
};
Rgb rgbOf(uint32_t argb) { return {int((argb >> 16) & 0xff), int((argb >> 8) & 0xff), int(argb & 0xff)}; }
bool near(Rgb a, Rgb b, int tol = 6) { return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol; }
Rgb rgbHex(uint32_t h) { return rgbOf(h); }

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    canvas = Canvas::createHeadless(200, 160, &err);
    ASSERT_TRUE(canvas) << err;
    canvas->clear(hexColor(kBg));
  }
  Rgb at(int x, int y) { return rgbOf(canvas->readPixel(x, y)); }
  std::unique_ptr<Canvas> canvas;
};

TEST_F(CanvasTest, HeadlessUsesTheSoftwareRendererAtTheRequestedSize) {
  EXPECT_TRUE(canvas->isHeadless());
  EXPECT_EQ(canvas->rendererName(), "software");
  EXPECT_EQ(canvas->width(), 200);
  EXPECT_EQ(canvas->height(), 160);
  EXPECT_FALSE(Canvas::createHeadless(0, 10, nullptr));
}

// One drawing per case, then probes that must (or must not) be covered.
struct ShapeCase {
  const char* name;
  void (*draw)(Canvas&);
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  std::vector<Probe> probes;
};

const Color kRed = hexColor(0xff0000), kGreen = hexColor(0x00ff00), kWhite = hexColor(0xffffff);

std::vector<ShapeCase> shapeCases() {
  return {
      {"disc", [](Canvas& c) { c.fillCircle({50, 50}, 20, kRed); },
       {{50, 50, 0xff0000}, {50, 33, 0xff0000}, {50, 75, kBg}, {72, 50, kBg}}},
      {"concave L leaves its notch empty",
       [](Canvas& c) {
         Vec2 l[] = {{100, 20}, {160, 20}, {160, 40}, {120, 40}, {120, 100}, {100, 100}};
         c.fillPolygon(l, kGreen);
       },
       {{110, 90, 0x00ff00}, {150, 30, 0x00ff00}, {140, 70, kBg}, {125, 45, kBg}}},
      {"thick line", [](Canvas& c) { c.strokeLine({20, 120}, {180, 120}, 6, kWhite); },
       {{100, 120, 0xffffff}, {100, 122, 0xffffff}, {100, 128, kBg}, {10, 120, kBg}}},
      {"ring is hollow", [](Canvas& c) { c.fillRing({100, 80}, 20, 30, kGreen); },
       {{100, 80, kBg}, {125, 80, 0x00ff00}, {100, 55, 0x00ff00}, {100, 45, kBg}}},
      {"rounded rectangle cuts its corners",
       [](Canvas& c) { c.fillRoundedRect({40, 40, 120, 80}, 20, kRed); },
       {{100, 80, 0xff0000}, {41, 41, kBg}, {158, 118, kBg}, {100, 42, 0xff0000}}},
      {"polygon outline stays hollow",
       [](Canvas& c) {
         Vec2 sq[] = {{40, 40}, {160, 40}, {160, 120}, {40, 120}};
         c.strokePolygon(sq, 4, kWhite);
       },
       {{40, 80, 0xffffff}, {100, 40, 0xffffff}, {160, 119, 0xffffff}, {100, 80, kBg}}},
      {"transform moves and scales",
       [](Canvas& c) {
         c.setTransform(Affine2::translation(100, 80) * Affine2::scaling(10, 10));
         c.fillRect({0, 0, 2, 2}, kRed);
         c.setTransform(Affine2::identity());
       },
       {{105, 85, 0xff0000}, {118, 98, 0xff0000}, {95, 85, kBg}, {125, 85, kBg}}},
      {"alpha blends over the background",
       [](Canvas& c) { c.fillRect({0, 0, 200, 160}, withAlpha(kWhite, 0.5f)); },
       {{10, 10, 0x888890}}},
      {"additive blend sums",
       [](Canvas& c) {
         c.setBlend(BlendMode::Add);
         c.fillRect({0, 0, 100, 160}, hexColor(0x400000));
         c.fillRect({50, 0, 100, 160}, hexColor(0x004000));
         c.setBlend(BlendMode::Alpha);
       },
       {{25, 5, 0x501020}, {75, 5, 0x505020}, {125, 5, 0x105020}, {175, 5, kBg}}},
  };
}

TEST_F(CanvasTest, ShapesCoverTheirPixelsAndNothingElse) {
  for (const ShapeCase& c : shapeCases()) {
    canvas->clear(hexColor(kBg));
    c.draw(*canvas);
    for (const auto& p : c.probes) {
      Rgb got = at(p.x, p.y);
      EXPECT_TRUE(near(got, rgbHex(p.rgb), 8)) << c.name << " at (" << p.x << "," << p.y << "): got " << got.r << ","
                                               << got.g << "," << got.b;
    }
  }
}

TEST_F(CanvasTest, GradientsRunBetweenTheirColours) {
  canvas->fillRectGradient({0, 0, 200, 160}, kRed, hexColor(0x0000ff), false);
  Rgb left = at(2, 80), mid = at(100, 80), right = at(197, 80);
  EXPECT_GT(left.r, 240);
  EXPECT_LT(left.b, 15);
  EXPECT_GT(right.b, 240);
  EXPECT_NEAR(mid.r, 128, 10);
  EXPECT_NEAR(mid.b, 128, 10);

  canvas->clear(hexColor(kBg));
  canvas->fillRadialGradient({100, 80}, 50, kWhite, withAlpha(kWhite, 0));
  Rgb centre = at(100, 80), halfway = at(125, 80), outside = at(160, 80);
  EXPECT_GT(centre.r, 240);
  EXPECT_GT(halfway.r, 100);
  EXPECT_LT(halfway.r, centre.r);
  EXPECT_TRUE(near(outside, rgbHex(kBg), 1));
}

TEST_F(CanvasTest, GlowBrightensAroundItsCentreAndFadesToNothing) {
  canvas->glow({100, 80}, 40, hexColor(0x00e5ff));
  Rgb centre = at(100, 80), mid = at(120, 80), edge = at(139, 80), out = at(150, 80);
  EXPECT_GT(centre.g, 150);
  EXPECT_GT(centre.g, mid.g);
  EXPECT_GT(mid.g, edge.g);
  EXPECT_TRUE(near(edge, rgbHex(kBg), 6));
  EXPECT_TRUE(near(out, rgbHex(kBg), 0));
  EXPECT_EQ(centre.r, 0x10);  // additive: red only gets the background's share
}

// Headless, the canvas adds glows itself: they must look as SDL's copies of the glow disc do, at every size the
// game draws them (a particle's spark, a hazard's halo, a nebula), cut at the screen's edges.
TEST_F(CanvasTest, GlowsCompositedByTheCanvasLookAsSdlDrawsThem) {
  struct Case {
    Vec2 centre;
    float radius;
    Color col;
  };
  const Case cases[] = {{{100, 80}, 3, hexColor(0xffe53b)},       {{60, 50}, 11, hexColor(0xff3355, 0.9f)},
                        {{100, 80}, 40, hexColor(0x00e5ff, 0.45f)}, {{190, 10}, 47, hexColor(0xff8a1f, 0.35f)},
                        {{90, 70}, 150, hexColor(0x9b5cff, 0.3f)}};
  for (const Case& c : cases) {
    std::string err;
    auto sdl = Canvas::createHeadless(200, 160, &err);
    ASSERT_TRUE(sdl) << err;
    sdl->setSoftCopies(false);
    ASSERT_TRUE(canvas->compositesSoft());
    for (Canvas* cv : {sdl.get(), canvas.get()}) {
      cv->clear(hexColor(kBg));
      cv->glow(c.centre, c.radius, c.col);
    }
    std::vector<uint32_t> a, b;
    int w = 0, h = 0;
    sdl->readPixels(a, w, h);
    canvas->readPixels(b, w, h);
    double lightA = 0, lightB = 0;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int sh : {0, 8, 16}) {
        const int pa = int((a[i] >> sh) & 255), pb = int((b[i] >> sh) & 255);
        lightA += pa, lightB += pb;
        worst = std::max(worst, std::abs(pa - pb));
      }
    // The same light in all (within 4%), no pixel far off: SDL samples a smaller disc, the canvas one of the size.
    EXPECT_NEAR(lightB, lightA, 0.04 * lightA) << "radius " << c.radius;
    EXPECT_LE(worst, c.radius < 20 ? 40 : 16) << "radius " << c.radius;
  }
}

TEST_F(CanvasTest, AGlowKeepsItsPixelsFromFrameToFrameAndOffScreenCostsNothing) {
  // The first frame adds the light through a table, later ones a baked copy of it: the picture must not change.
  std::vector<std::vector<uint32_t>> frames;
  for (int f = 0; f < 3; ++f) {
    canvas->clear(hexColor(kBg));
    canvas->glow({83.4f, 61.7f}, 33, hexColor(0xff8a1f, 0.6f));
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    canvas->readPixels(px, w, h);
    frames.push_back(std::move(px));
    canvas->present();
  }
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_EQ(frames[2], frames[0]);
  canvas->resetStats();
  canvas->glow({-60, 80}, 40, kRed);
  canvas->glow({100, 230}, 40, kRed);
  canvas->glow({261, -70}, 60, kRed);
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 0);
}

TEST_F(CanvasTest, ALargeGlowMadeInFlightEndsAsTheOneALoadMakes) {
  // A large glow that comes into view during play is stretched from a smaller disc at first, then its own disc
  // and light are made a slice of rows a frame; once made, every frame must be the picture a load's warm-up makes
  // at once, for a disc larger than the screen and cut by its edges too.
  for (float radius : {170.0f, 420.0f}) {
    std::string err;
    auto warm = Canvas::createHeadless(400, 300, &err), late = Canvas::createHeadless(400, 300, &err);
    ASSERT_TRUE(warm && late) << err;
    const Color tint = hexColor(0xff3355, 0.3f);
    auto frame = [&](Canvas& c) {
      c.clear(hexColor(kBg));
      c.glow({230, 140}, radius, tint);
      std::vector<uint32_t> px;
      int w = 0, h = 0;
      c.readPixels(px, w, h);
      c.present();
      return px;
    };
    warm->setWarming(true);
    const std::vector<uint32_t> want = frame(*warm);
    warm->setWarming(false);
    EXPECT_EQ(frame(*warm), want);
    int sameFrom = -1;
    for (int f = 0; f < 60; ++f) {
      const bool same = frame(*late) == want;
      if (same && sameFrom < 0) sameFrom = f;
      if (!same) sameFrom = -1;
    }
    EXPECT_GE(sameFrom, 0) << "radius " << radius << ": never the warmed picture";
    EXPECT_LT(sameFrom, 40) << "radius " << radius;
  }
}

TEST_F(CanvasTest, ARecordedFrameReplaysThroughSdlAsTheCanvasDrewIt) {
  // The benchmark replays a frame's submits with plain SDL calls. Glows the canvas composites itself get their
  // textures only when recording stops (so the recorded frame costs what any frame does); each must have one then.
  std::vector<Canvas::Submit> subs;
  canvas->record(&subs);
  canvas->clear(hexColor(kBg));
  canvas->glow({100, 80}, 6, hexColor(0xffe53b));
  canvas->glow({40, 30}, 14, hexColor(0xff3355, 0.8f));
  canvas->glow({170, 140}, 14, hexColor(0x00e5ff, 0.5f));  // a size seen before this frame: one texture
  canvas->flush();
  std::vector<uint32_t> drawn, replayed;
  int w = 0, h = 0;
  canvas->readPixels(drawn, w, h);
  canvas->record(nullptr);
  int copies = 0;
  for (const Canvas::Submit& s : subs)
    if (s.kind == Canvas::Submit::Kind::Copy) {
      ++copies;
      EXPECT_NE(s.texture, nullptr);
    }
  EXPECT_EQ(copies, 3);
  SDL_Renderer* r = canvas->renderer();
  for (const Canvas::Submit& s : subs) {
    if (s.kind == Canvas::Submit::Kind::Clear) {
      SDL_SetRenderDrawColor(r, s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a);
      SDL_RenderClear(r);
    } else if (s.kind == Canvas::Submit::Kind::Copy && s.texture) {
      SDL_SetTextureBlendMode(s.texture, s.blend);
      SDL_SetTextureColorMod(s.texture, s.clearColor.r, s.clearColor.g, s.clearColor.b);
      SDL_SetTextureAlphaMod(s.texture, s.clearColor.a);
      SDL_RenderCopy(r, s.texture, &s.src, &s.dst);
    }
  }
  canvas->readPixels(replayed, w, h);
  ASSERT_EQ(replayed.size(), drawn.size());
  int worst = 0;
  for (size_t i = 0; i < drawn.size(); ++i)
    for (int sh : {0, 8, 16}) worst = std::max(worst, std::abs(int((drawn[i] >> sh) & 255) - int((replayed[i] >> sh) & 255)));
  EXPECT_LE(worst, 2);
}

SDL_Texture* solidTexture(SDL_Renderer* r, int w, int h, uint32_t argb) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  std::vector<uint32_t> px(size_t(w * h), argb);
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  return t;
}

TEST_F(CanvasTest, TexturedQuadsHonourRotationScaleTintAndPivot) {
  SDL_Texture* t = solidTexture(canvas->renderer(), 8, 2, 0xffffffff);
  SpriteDraw d;
  d.position = {100, 80};
  d.scale = {10, 10};                 // 80 x 20
  d.rotation = 3.14159265f / 2;       // now 20 wide, 80 tall
  d.color = hexColor(0x00ff00);
  canvas->drawTexture(t, d);
  EXPECT_TRUE(near(at(100, 50), {0, 255, 0}));
  EXPECT_TRUE(near(at(100, 110), {0, 255, 0}));
  EXPECT_TRUE(near(at(130, 80), rgbHex(kBg)));

  canvas->clear(hexColor(kBg));
  d = SpriteDraw{};
  d.position = {20, 20};
  d.pivot = {0, 0};
  d.size = {40, 40};
  d.color = withAlpha(kRed, 1);
  canvas->drawTexture(t, d);
  EXPECT_TRUE(near(at(22, 22), {255, 0, 0}));
  EXPECT_TRUE(near(at(58, 58), {255, 0, 0}));
  EXPECT_TRUE(near(at(18, 18), rgbHex(kBg)));
  SDL_DestroyTexture(t);
}

TEST_F(CanvasTest, TiledTextureRepeatsWithOffset) {
  // 2x1 texture: left texel red, right texel blue; tiles of 20 px.
  SDL_Texture* t = SDL_CreateTexture(canvas->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 1);
  uint32_t px[2] = {0xffff0000, 0xff0000ff};
  SDL_UpdateTexture(t, nullptr, px, 8);
  canvas->drawTiled(t, {0, 0, 200, 20}, {20, 20}, {0, 0});
  EXPECT_GT(at(5, 10).r, 200);
  EXPECT_GT(at(15, 10).b, 200);
  EXPECT_GT(at(25, 10).r, 200);
  EXPECT_GT(at(195, 10).b, 200);
  // Half a tile of offset swaps the colours.
  canvas->clear(hexColor(kBg));
  canvas->drawTiled(t, {0, 0, 200, 20}, {20, 20}, {0.5f, 0});
  EXPECT_GT(at(5, 10).b, 200);
  EXPECT_GT(at(15, 10).r, 200);
  EXPECT_GT(at(185, 10).b, 200);
  EXPECT_GT(at(195, 10).r, 200);
  SDL_DestroyTexture(t);
}

TEST_F(CanvasTest, RenderTargetCollectsDrawingAndDrawsOnward) {
  RenderTarget rt = canvas->makeTarget(50, 40);
  ASSERT_TRUE(rt.valid());
  canvas->setTarget(&rt);
  EXPECT_EQ(canvas->width(), 50);
  canvas->clear({0, 0, 0, 1});
  canvas->fillRect({10, 10, 20, 20}, kGreen);
  // Reading back works on the target too.
  EXPECT_TRUE(near(at(15, 15), {0, 255, 0}));
  canvas->setTarget(nullptr);
  EXPECT_EQ(canvas->width(), 200);
  EXPECT_TRUE(near(at(15, 15), rgbHex(kBg)));  // the screen was not touched
  canvas->drawTextureRect(rt.texture(), {100, 100, 50, 40});
  EXPECT_TRUE(near(at(115, 115), {0, 255, 0}));
  EXPECT_TRUE(near(at(102, 102), {0, 0, 0}));
}

TEST_F(CanvasTest, BatchesSubmitOncePerTextureOrBlendChange) {
  canvas->resetStats();
  for (int i = 0; i < 50; ++i) canvas->fillCircle({float(i * 4), 40}, 3, kRed);
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 1);
  canvas->resetStats();
  for (int i = 0; i < 10; ++i) {
    canvas->fillCircle({float(i * 4), 40}, 3, kRed);
    canvas->glow({float(i * 4), 40}, 6, kRed);
  }
  canvas->flush();
  EXPECT_EQ(canvas->stats().submits, 20);
}

TEST_F(CanvasTest, SavePngWritesAReadableImage) {
  canvas->fillCircle({100, 80}, 30, kRed);
  const std::string path = ::testing::TempDir() + "kestrel-canvas-test.png";
  std::string err;
  ASSERT_TRUE(canvas->savePng(path, &err)) << err;
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 200);
  EXPECT_EQ(s->h, 160);
  SDL_FreeSurface(s);
  std::remove(path.c_str());
  EXPECT_FALSE(canvas->savePng("/nonexistent-dir/x.png", &err));
  EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace ke

TEST(CanvasScreenshot, ReportsAFileThatWasNotWrittenWhereAsked) {
  auto canvas = ke::Canvas::createHeadless(64, 32, nullptr);
  ASSERT_TRUE(canvas);
  canvas->clear({0.2f, 0.4f, 0.6f, 1});
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kestrel-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string why;
  // A full disk: the PNG fits in no file.
  EXPECT_FALSE(canvas->savePng("/dev/full", &why));
  EXPECT_NE(why.find("/dev/full"), std::string::npos) << why;
  // A NUL inside the name would have written "<dir>/a" instead.
  const std::string withNul = (dir / "a").string() + std::string(1, '\0') + "b.png";
  EXPECT_FALSE(canvas->savePng(withNul, &why));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  EXPECT_FALSE(canvas->savePng((dir / "no-such-dir" / "x.png").string(), &why));
  // And a good name gets a whole PNG.
  ASSERT_TRUE(canvas->savePng((dir / "ok.png").string(), &why)) << why;
  std::ifstream in(dir / "ok.png", std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove_all(dir);
}

namespace ke {
namespace {

// A window of another shape than the game's shows the whole 16:9 picture, centred, with bars; drawing stays in the
// picture's own coordinates.
TEST(CanvasLetterbox, KeepsTheShapeWithBarsAndDrawsInThePicture) {
  struct Case {
    int w, h;            // the output
    int boxW, boxH;      // the picture
  } cases[] = {{320, 240, 320, 180}, {400, 180, 320, 180}, {1280, 720, 1280, 720}, {333, 500, 333, 187}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto canvas = Canvas::createHeadless(c.w, c.h, nullptr);
    ASSERT_TRUE(canvas);
    canvas->letterbox(16, 9);
    EXPECT_EQ(canvas->width(), c.boxW);
    EXPECT_EQ(canvas->height(), c.boxH);
    canvas->clear(hexColor(kBg));
    canvas->fillRect({0, 0, float(c.boxW), float(c.boxH)}, hexColor(0xff0000));
    canvas->flush();
    // Read back the whole output, bars and all.
    canvas->letterbox(0, 0);
    EXPECT_EQ(canvas->width(), c.w);
    EXPECT_EQ(canvas->height(), c.h);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas->readPixels(px, w, h));
    ASSERT_EQ(w * h, int(px.size()));
    // Count the red pixels of the whole output: the picture, not more, not less, and centred.
    int red = 0, minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (near(rgbOf(px[size_t(y * w + x)]), {255, 0, 0})) {
          ++red;
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_EQ(red, c.boxW * c.boxH);
    EXPECT_NEAR(minX, (c.w - c.boxW) / 2, 1);
    EXPECT_NEAR(minY, (c.h - c.boxH) / 2, 1);
    EXPECT_EQ(maxX - minX + 1, c.boxW);
    EXPECT_EQ(maxY - minY + 1, c.boxH);
  }
}

// Large glows that keep their size (nebulae after a zoom comes to rest) get discs of their own one a frame, not
// all in the same frame, and then look as glows made at once.
TEST(CanvasGlows, LargeGlowsAtRestAreMadeOneAFrame) {
  auto draw = [](Canvas& c) {
    c.clear({0, 0, 0, 1});
    c.setBlend(BlendMode::Add);
    c.glow({160, 180}, 350, {0.2f, 0.9f, 0.4f, 0.3f});
    c.glow({320, 180}, 380, {0.9f, 0.7f, 0.2f, 0.2f});
    c.glow({480, 180}, 410, {0.2f, 0.5f, 0.9f, 0.3f});
    c.setBlend(BlendMode::Alpha);
  };
  std::string err;
  auto rest = Canvas::createHeadless(640, 360, &err);
  auto warmed = Canvas::createHeadless(640, 360, &err);
  ASSERT_TRUE(rest && warmed) << err;
  warmed->setWarming(true);
  draw(*warmed);
  warmed->present();
  warmed->setWarming(false);
  const int oneDisc = 860 * 860;  // the largest disc in its 3% steps; two of them are far more
  int framesMaking = 0;
  for (int f = 0; f < 40; ++f) {
    draw(*rest);
    rest->present();
    EXPECT_LE(rest->pictureBudgetSpent(), oneDisc) << "frame " << f;
    framesMaking += rest->pictureBudgetSpent() > 0;
    draw(*warmed);
    warmed->present();
  }
  EXPECT_GE(framesMaking, 3);
  std::vector<uint32_t> a, b;
  int w = 0, h = 0;
  draw(*rest);
  draw(*warmed);
  ASSERT_TRUE(rest->readPixels(a, w, h) && warmed->readPixels(b, w, h));
  EXPECT_EQ(a, b) << "the glows at rest differ from glows made at once";
}

// Under a zoom glide a large glow changes size every few frames: while the view zooms no disc or light is made for
// a size that will not hold (the glow is stretched from one disc), and once it rests the glow ends as one made at once.
TEST(CanvasGlows, NoLargeDiscIsMadeWhileTheViewZooms) {
  std::string err;
  auto c = Canvas::createHeadless(640, 360, &err);
  auto warmed = Canvas::createHeadless(640, 360, &err);
  ASSERT_TRUE(c && warmed) << err;
  auto draw = [](Canvas& k, float diameter) {
    k.clear({0, 0, 0, 1});
    k.setBlend(BlendMode::Add);
    k.glow({320, 180}, diameter * 0.5f, {0.2f, 0.5f, 0.9f, 0.3f});
    k.setBlend(BlendMode::Alpha);
  };
  c->setWarming(true);  // the stretched disc, as a scene load makes it
  c->setWarming(false);
  const uint64_t before = c->glowDiscsMade();
  float d = 700;
  for (int f = 0; f < 60; ++f, d *= 1.0026f) {  // a glide: each 3% size held about eleven frames
    c->setZooming(true);
    draw(*c, d);
    c->present();
    EXPECT_EQ(c->pictureBudgetSpent(), 0) << "frame " << f;
  }
  EXPECT_EQ(c->glowDiscsMade(), before);
  c->setZooming(false);
  int framesMaking = 0;
  for (int f = 0; f < 40; ++f) {
    draw(*c, d);
    c->present();
    framesMaking += c->pictureBudgetSpent() > 0;
  }
  EXPECT_GT(framesMaking, 0) << "at rest the size gets a disc of its own";
  warmed->setWarming(true);
  draw(*warmed, d);
  warmed->present();
  warmed->setWarming(false);
  std::vector<uint32_t> a, b;
  int w = 0, h = 0;
  draw(*c, d);
  draw(*warmed, d);
  ASSERT_TRUE(c->readPixels(a, w, h) && warmed->readPixels(b, w, h));
  EXPECT_EQ(a, b) << "the glow at rest differs from one made at once";
}

// A large disc is made a slice of rows a frame once its size holds. A glow that leaves the view (or changes size for
// good) part way through must not keep its half-made buffer, every disc made so counts as made, and a glow coming
// back later still ends as the one made at once.
TEST(CanvasGlows, AHalfMadeLargeDiscIsLetGoAndADiscMadeInSlicesCounts) {
  std::string err;
  auto c = Canvas::createHeadless(640, 360, &err);
  auto warmed = Canvas::createHeadless(640, 360, &err);
  ASSERT_TRUE(c && warmed) << err;
  auto frame = [](Canvas& k, bool withGlow) {
    k.clear({0, 0, 0, 1});
    k.setBlend(BlendMode::Add);
    if (withGlow) k.glow({320, 180}, 410, {0.2f, 0.5f, 0.9f, 0.3f});
    k.setBlend(BlendMode::Alpha);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    k.readPixels(px, w, h);
    k.present();
    return px;
  };
  c->setWarming(true);  // the stretched disc, as a scene load makes it
  c->setWarming(false);
  const uint64_t before = c->glowDiscsMade();
  // Drawn until its disc is begun, then gone: the slices made so far are let go within a few seconds.
  int f = 0;
  while (c->largeGlowPixelsHeld() == 0 && f < 30) frame(*c, true), ++f;
  ASSERT_GT(c->largeGlowPixelsHeld(), 0u) << "the disc was never begun";
  ASSERT_EQ(c->glowDiscsMade(), before) << "one slice is not a disc yet";
  for (int k = 0; k < 300; ++k) frame(*c, false);
  EXPECT_EQ(c->largeGlowPixelsHeld(), 0u) << "a half-made disc kept its buffer";
  EXPECT_EQ(c->glowDiscsMade(), before);
  // Back in view: made again from the start, counted once, the picture a load's warm-up makes.
  warmed->setWarming(true);
  const std::vector<uint32_t> want = frame(*warmed, true);
  warmed->setWarming(false);
  bool same = false;
  for (int k = 0; k < 40; ++k) same = frame(*c, true) == want;
  EXPECT_TRUE(same) << "the glow made after its abandoned start differs from one made at once";
  EXPECT_EQ(c->glowDiscsMade(), before + 1) << "a disc made in slices is a disc made";
  // A finished disc and its light go too once unused.
  for (int k = 0; k < 300; ++k) frame(*c, false);
  EXPECT_EQ(c->largeGlowPixelsHeld(), 0u);
}

}  // namespace
}  // namespace ke
