// The headless canvas copies pictures onto its surface itself: what it writes must match what SDL's own copies
// write, for every blend mode and tint, cut at the screen's edges, through clear rows and scaled.
#include "engine/render/soft_image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/random.hpp"
#include "engine/render/canvas.hpp"

namespace ke {
namespace {

constexpr int kW = 97, kH = 61;  // odd sizes: rows end in part of a four-pixel group

// A picture with every kind of pixel: clear, opaque, half-clear, black light, and wholly clear rows.
std::vector<uint32_t> testPixels(int w, int h, uint32_t seed) {
  Random rng(seed);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = px[size_t(y * w + x)];
      if (y % 7 == 3) continue;                       // a clear row
      if (x < y / 2 || x > w - 1 - y / 3) continue;   // clear margins that differ row by row
      const uint32_t a = (x % 5 == 0) ? 255u : (x % 5 == 1 ? 0u : uint32_t(rng.range(0, 255)));
      const uint32_t rgb = (x % 11 == 0) ? 0u : (uint32_t(rng.range(0, 0xffffff)) & 0xffffffu);
      p = (a << 24) | rgb;
    }
  return px;
}

struct Pair {
  std::unique_ptr<Canvas> sdl, own;
  SDL_Texture *texSdl = nullptr, *texOwn = nullptr;
  SoftImage soft;
};

Pair makePair(int w, int h, const std::vector<uint32_t>& px, int tw, int th) {
  Pair p;
  std::string err;
  p.sdl = Canvas::createHeadless(w, h, &err);
  p.own = Canvas::createHeadless(w, h, &err);
  p.sdl->setSoftCopies(false);
  for (Canvas* c : {p.sdl.get(), p.own.get()}) {
    // A busy ground, so blending shows.
    c->clear({0.1f, 0.3f, 0.5f, 1});
    c->fillRect({10, 5, 40, 30}, {0.9f, 0.2f, 0.1f, 1});
  }
  auto make = [&](Canvas& c) {
    SDL_Texture* t = SDL_CreateTexture(c.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    SDL_UpdateTexture(t, nullptr, px.data(), tw * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
  };
  p.texSdl = make(*p.sdl);
  p.texOwn = make(*p.own);
  p.soft.assign(px.data(), tw, th);
  return p;
}

int worstChannel(Canvas& a, Canvas& b) {
  std::vector<uint32_t> pa, pb;
  int w = 0, h = 0;
  a.readPixels(pa, w, h);
  b.readPixels(pb, w, h);
  int worst = 0;
  for (size_t i = 0; i < pa.size(); ++i)
    for (int sh : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((pa[i] >> sh) & 255) - int((pb[i] >> sh) & 255)));
  return worst;
}

TEST(SoftImage, CopiesMatchSdlForEveryBlendTintAndCut) {
  const std::vector<uint32_t> px = testPixels(kW, kH, 5);
  struct Case {
    const char* what;
    BlendMode mode;
    SDL_Color mod;
    SDL_Rect src, dst;
  };
  const Case cases[] = {
      {"blend, whole", BlendMode::Alpha, {255, 255, 255, 255}, {0, 0, kW, kH}, {20, 10, kW, kH}},
      {"blend, tinted", BlendMode::Alpha, {200, 90, 255, 140}, {0, 0, kW, kH}, {20, 10, kW, kH}},
      {"light, whole", BlendMode::Add, {255, 255, 255, 255}, {0, 0, kW, kH}, {5, 3, kW, kH}},
      {"light, tinted", BlendMode::Add, {90, 255, 30, 200}, {0, 0, kW, kH}, {5, 3, kW, kH}},
      {"plain copy", BlendMode::None, {255, 255, 255, 255}, {0, 0, kW, kH}, {30, 20, kW, kH}},
      {"plain copy, tinted", BlendMode::None, {128, 255, 64, 255}, {0, 0, kW, kH}, {30, 20, kW, kH}},
      {"cut at the left and top", BlendMode::Alpha, {255, 255, 255, 255}, {0, 0, kW, kH}, {-31, -17, kW, kH}},
      {"cut at the right and bottom", BlendMode::Add, {255, 255, 255, 255}, {0, 0, kW, kH}, {120, 90, kW, kH}},
      {"part of the picture", BlendMode::Alpha, {255, 255, 255, 255}, {13, 9, 41, 23}, {60, 40, 41, 23}},
  };
  for (const Case& c : cases) {
    Pair p = makePair(160, 120, px, kW, kH);
    for (Canvas* cv : {p.sdl.get(), p.own.get()}) cv->setBlend(c.mode);
    for (SDL_Texture* t : {p.texSdl, p.texOwn}) {
      SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
      SDL_SetTextureAlphaMod(t, c.mod.a);
    }
    ASSERT_TRUE(p.own->compositesSoft());
    p.sdl->blit(p.texSdl, c.src, c.dst, &p.soft);  // soft copies off: SDL copies it
    p.own->blit(p.texOwn, c.src, c.dst, &p.soft);
    // SDL's unmodulated blend rounds by 1/256 rather than 1/255.
    EXPECT_LE(worstChannel(*p.sdl, *p.own), 2) << c.what;
    SDL_DestroyTexture(p.texSdl);
    SDL_DestroyTexture(p.texOwn);
  }
}

TEST(SoftImage, OpaqueRunsMatchSdlPlainAndTinted) {
  // Solid blocks (a wall's inside) beside soft edges and holes: runs of four opaque pixels take a shortcut, which
  // must write what the blend would, at every offset within a group of four and with a tint.
  std::vector<uint32_t> px(size_t(kW) * size_t(kH), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint32_t& p = px[size_t(y * kW + x)];
      if (x < 3 + y % 4 || (x > 40 && x < 45)) continue;  // clear, with a left edge moving within a group
      p = ((x + y) % 13 == 0 ? 0x80u : 0xffu) << 24 | uint32_t(0x102030 * (1 + (x / 9) % 5));
    }
  for (SDL_Color mod : {SDL_Color{255, 255, 255, 255}, SDL_Color{200, 120, 255, 255}, SDL_Color{255, 255, 255, 100}}) {
    Pair p = makePair(160, 120, px, kW, kH);
    for (SDL_Texture* t : {p.texSdl, p.texOwn}) {
      SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(t, mod.a);
    }
    p.sdl->blit(p.texSdl, {0, 0, kW, kH}, {17, 9, kW, kH}, &p.soft);
    p.own->blit(p.texOwn, {0, 0, kW, kH}, {17, 9, kW, kH}, &p.soft);
    EXPECT_LE(worstChannel(*p.sdl, *p.own), 2) << int(mod.g) << "," << int(mod.a);
    SDL_DestroyTexture(p.texSdl);
    SDL_DestroyTexture(p.texOwn);
  }
}

TEST(SoftImage, RowSpansCoverEveryVisiblePixel) {
  const std::vector<uint32_t> px = testPixels(kW, kH, 9);
  SoftImage img;
  img.assign(px.data(), kW, kH);
  for (int y = 0; y < kH; ++y) {
    const uint32_t s = img.spans[size_t(y)], l = img.lit[size_t(y)];
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = px[size_t(y * kW + x)];
      const bool in = x >= int(s & 0xffff) && x < int(s >> 16);
      const bool inLit = x >= int(l & 0xffff) && x < int(l >> 16);
      if (p >> 24) { EXPECT_TRUE(in) << x << "," << y; }
      if ((p >> 24) && (p & 0xffffff)) { EXPECT_TRUE(inLit) << x << "," << y; }
    }
    if (y % 7 == 3) { EXPECT_EQ(s, 0u) << "a clear row has nothing to draw"; }
  }
}

TEST(SoftImage, FilledPanelsMatchSdl) {
  // A shade over the whole screen and a panel cut by the edge, as the pause screen draws them.
  for (float alpha : {0.6f, 1.0f}) {
    std::string err;
    auto sdl = Canvas::createHeadless(160, 120, &err), own = Canvas::createHeadless(160, 120, &err);
    sdl->setSoftCopies(false);
    for (Canvas* c : {sdl.get(), own.get()}) {
      c->clear({0.2f, 0.4f, 0.1f, 1});
      c->fillRect({10, 5, 40, 30}, {0.9f, 0.2f, 0.1f, 1});
      c->setTransform(Affine2::identity());
      c->fillRect({0, 0, 160, 120}, {0, 0, 0, alpha});
      c->fillRect({-20.4f, 30.6f, 150.2f, 200}, {0.04f, 0.06f, 0.14f, alpha * 0.9f});
    }
    EXPECT_LE(worstChannel(*sdl, *own), 2) << alpha;
  }
}

TEST(SoftImage, ScaledCopiesMatchSdlAwayFromTexelEdges) {
  // A zoomed view stretches tiles by nearest sampling; where a texel boundary falls exactly on a pixel centre the
  // two may pick neighbours, so a picture of 4x4 blocks is compared at block centres.
  const int n = 32;
  std::vector<uint32_t> px(size_t(n * n));
  Random rng(3);
  for (int by = 0; by < n / 4; ++by)
    for (int bx = 0; bx < n / 4; ++bx) {
      const uint32_t p = (uint32_t(rng.range(0, 255)) << 24) | (uint32_t(rng.range(0, 0xffffff)) & 0xffffffu);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[size_t((by * 4 + y) * n + bx * 4 + x)] = p;
    }
  Pair p = makePair(100, 100, px, n, n);
  for (Canvas* c : {p.sdl.get(), p.own.get()}) {
    c->setTransform(Affine2::identity());
    c->setBlend(BlendMode::Alpha);
  }
  const RectF dst{3, 7, 64, 64};  // twice the texture's size: a zoom in
  p.sdl->drawTiled(p.texSdl, dst, {64, 64}, {0, 0}, {1, 1, 1, 1}, nullptr, &p.soft);
  p.own->drawTiled(p.texOwn, dst, {64, 64}, {0, 0}, {1, 1, 1, 1}, nullptr, &p.soft);
  for (int by = 0; by < n / 4; ++by)
    for (int bx = 0; bx < n / 4; ++bx) {
      const int x = 3 + bx * 8 + 4, y = 7 + by * 8 + 4;
      const uint32_t a = p.sdl->readPixel(x, y), b = p.own->readPixel(x, y);
      for (int sh : {0, 8, 16}) EXPECT_LE(std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)), 2) << x << "," << y;
    }
}


// Plain surfaces holding a busy ground, compared pixel for pixel.
struct Surfaces {
  SDL_Surface *a, *b;
  Surfaces(int w, int h) {
    a = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    b = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    Random rng(11);
    auto* pa = static_cast<uint32_t*>(a->pixels);
    for (int i = 0; i < w * h; ++i) pa[i] = 0xff000000u | (uint32_t(rng.range(0, 0xffffff)) & 0xffffffu);
    // Some of the ground already bright, so adding light saturates.
    for (int i = 0; i < w * h; i += 3) pa[i] |= 0x00f0f0f0u;
    std::memcpy(b->pixels, a->pixels, size_t(w * h) * 4);
  }
  ~Surfaces() {
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
  bool same() const { return std::memcmp(a->pixels, b->pixels, size_t(a->w * a->h) * 4) == 0; }
};

TEST(SoftImage, LightThroughTheAlphaTableMatchesATintedAdditiveCopy) {
  // A white picture with every alpha, and clear rows and margins (what a glow disc is made of).
  std::vector<uint32_t> px = testPixels(kW, kH, 21);
  for (uint32_t& p : px) p |= 0x00ffffffu;
  SoftImage img;
  img.assign(px.data(), kW, kH);
  const SDL_Color tints[] = {{255, 255, 255, 255}, {255, 140, 30, 89}, {0, 229, 255, 180}, {10, 3, 1, 7}};
  const SDL_Point places[] = {{20, 10}, {-40, -25}, {110, 80}, {3, -60}};
  for (SDL_Color t : tints)
    for (SDL_Point at : places) {
      Surfaces s(160, 120);
      compositeSoft(s.a, img, {0, 0, kW, kH}, {at.x, at.y, kW, kH}, BlendMode::Add, t);
      compositeLight(s.b, img, at.x, at.y, t);
      EXPECT_TRUE(s.same()) << "table, tint " << int(t.r) << "," << int(t.g) << "," << int(t.a) << " at " << at.x << "," << at.y;
      SoftImage baked;
      bakeLight(img, t, baked);
      Surfaces r(160, 120);
      compositeSoft(r.a, img, {0, 0, kW, kH}, {at.x, at.y, kW, kH}, BlendMode::Add, t);
      compositeBakedLight(r.b, baked, at.x, at.y);
      EXPECT_TRUE(r.same()) << "baked, tint " << int(t.r) << "," << int(t.g) << "," << int(t.a) << " at " << at.x << "," << at.y;
    }
}

TEST(SoftImage, ScaledCopiesCutToRowSpansChangeNothing) {
  // The same picture with spans claiming every pixel of every row: cutting rows to what they hold must not show.
  const std::vector<uint32_t> px = testPixels(kW, kH, 13);
  SoftImage cut, whole;
  cut.assign(px.data(), kW, kH);
  whole = cut;
  for (uint32_t& sp : whole.spans) sp = uint32_t(kW) << 16;
  for (uint32_t& sp : whole.lit) sp = uint32_t(kW) << 16;
  const SDL_Rect dsts[] = {{5, 4, 61, 40}, {-20, -9, 150, 101}, {30, 20, 97, 61}, {100, 70, 80, 80}};
  for (BlendMode mode : {BlendMode::Alpha, BlendMode::Add})
    for (const SDL_Rect& d : dsts) {
      Surfaces s(160, 120);
      compositeSoftScaled(s.a, whole, 0, 0, float(kW), float(kH), d, mode, {230, 255, 120, 200});
      compositeSoftScaled(s.b, cut, 0, 0, float(kW), float(kH), d, mode, {230, 255, 120, 200});
      EXPECT_TRUE(s.same()) << int(mode) << " onto " << d.x << "," << d.y << " " << d.w << "x" << d.h;
    }
}


// A sparse picture: thin soft lines across and down (a grid tile), stray dots, a clear row, a wholly lit row.
std::vector<uint32_t> sparsePixels(int w, int h, uint32_t seed) {
  Random rng(seed);
  std::vector<uint32_t> px(size_t(w) * size_t(h), 0x00ffffffu);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = 0;
      if (x % 23 < 3 || y % 19 == 0 || y == h - 1) a = uint32_t(rng.range(1, 255));
      if (x % 23 == 11 && y % 5 == 2) a = 255;  // a dot between lines, closer than a gap to nothing
      if (y == 7) a = 0;
      px[size_t(y * w + x)] = (a << 24) | (uint32_t(rng.range(0, 0xffffff)) & 0xffffffu);
    }
  return px;
}

TEST(SoftImage, RunsOfASparsePictureCoverItAndChangeNothing) {
  const std::vector<uint32_t> px = sparsePixels(kW, kH, 3);
  SoftImage runs, plain;
  plain.assign(px.data(), kW, kH);
  runs = plain;
  runs.findRuns(4);
  ASSERT_EQ(runs.runAt.size(), size_t(kH) + 1);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!(px[size_t(y * kW + x)] >> 24)) continue;
      bool in = false;
      for (uint32_t k = runs.runAt[size_t(y)]; k < runs.runAt[size_t(y) + 1]; ++k)
        in = in || (x >= int(runs.runs[k] & 0xffff) && x < int(runs.runs[k] >> 16));
      EXPECT_TRUE(in) << x << "," << y;
    }
  EXPECT_EQ(runs.runAt[8], runs.runAt[7]) << "a clear row has no runs";
  EXPECT_GT(runs.runAt[2] - runs.runAt[1], 2u) << "lines far apart are runs of their own";
  // Unscaled (cut by the source rectangle and the surface) and scaled either way, blended and added.
  struct Copy {
    SDL_Rect src, dst;
  };
  const Copy copies[] = {{{0, 0, kW, kH}, {20, 10, kW, kH}}, {{13, 9, 41, 23}, {60, 40, 41, 23}},
                         {{0, 0, kW, kH}, {-31, -17, kW, kH}}, {{0, 0, kW, kH}, {120, 90, kW, kH}},
                         {{0, 0, kW, kH}, {5, 4, 61, 40}},     {{10, 5, 50, 40}, {-20, -9, 150, 101}}};
  for (BlendMode mode : {BlendMode::Alpha, BlendMode::Add})
    for (const Copy& c : copies) {
      Surfaces s(160, 120);
      if (c.src.w == c.dst.w) {
        compositeSoft(s.a, plain, c.src, c.dst, mode, {230, 255, 120, 200});
        compositeSoft(s.b, runs, c.src, c.dst, mode, {230, 255, 120, 200});
      } else {
        const float sx = float(c.src.x), sy = float(c.src.y), sw = float(c.src.w), sh = float(c.src.h);
        compositeSoftScaled(s.a, plain, sx, sy, sw, sh, c.dst, mode, {255, 255, 255, 255});
        compositeSoftScaled(s.b, runs, sx, sy, sw, sh, c.dst, mode, {255, 255, 255, 255});
      }
      EXPECT_TRUE(s.same()) << int(mode) << " onto " << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x" << c.dst.h;
    }
  // A picture mostly covered keeps no runs: whole rows cost less.
  SoftImage full;
  full.assign(testPixels(kW, kH, 5).data(), kW, kH);
  full.findRuns();
  EXPECT_TRUE(full.runAt.empty());
}

TEST(SoftImage, TiledInOnePassIsEveryRepeatCopiedInTurn) {
  // A sparse tile (runs), a busy one (row spans) and a plain copy, repeated from origins left of, on and inside
  // the clip, cut by the clip and by the surface.
  SoftImage sparse, busy;
  sparse.assign(sparsePixels(37, 29, 5).data(), 37, 29);
  sparse.findRuns(4);
  busy.assign(testPixels(37, 29, 7).data(), 37, 29);
  ASSERT_FALSE(sparse.runAt.empty());
  struct Case {
    const SoftImage* img;
    BlendMode mode;
    int ox, oy;
    SDL_Rect clip;
  };
  const Case cases[] = {{&sparse, BlendMode::Add, -11, -5, {0, 0, 160, 120}},
                        {&sparse, BlendMode::Alpha, 3, 4, {10, 8, 97, 77}},
                        {&busy, BlendMode::Alpha, -40, 17, {-9, -3, 200, 90}},
                        {&busy, BlendMode::Add, 50, 60, {20, 30, 150, 100}},
                        {&busy, BlendMode::None, -2, -30, {5, 5, 140, 111}}};
  for (const Case& c : cases) {
    Surfaces s(160, 120);
    const SDL_Color mod{200, 255, 90, 230};
    compositeTiled(s.a, *c.img, c.ox, c.oy, c.clip, c.mode, mod);
    // Each repeat on its own, its part inside the clip.
    const int w = c.img->w, h = c.img->h;
    for (int ty = c.oy - h * 10; ty < c.clip.y + c.clip.h; ty += h)
      for (int tx = c.ox - w * 10; tx < c.clip.x + c.clip.w; tx += w) {
        const int ax = std::max({tx, c.clip.x, 0}), ay = std::max({ty, c.clip.y, 0});
        const int bx = std::min(tx + w, c.clip.x + c.clip.w), by = std::min(ty + h, c.clip.y + c.clip.h);
        if (bx <= ax || by <= ay) continue;
        compositeSoft(s.b, *c.img, {ax - tx, ay - ty, bx - ax, by - ay}, {ax, ay, bx - ax, by - ay}, c.mode, mod);
      }
    EXPECT_TRUE(s.same()) << int(c.mode) << " from " << c.ox << "," << c.oy;
  }
}

// SDL's arithmetic for one pixel, written plainly: the source modulated, then copied, blended or added.
uint32_t plainPixel(uint32_t d, uint32_t s, SDL_Color m, BlendMode mode) {
  auto d255 = [](uint32_t t) { return (t + 1 + (t >> 8)) >> 8; };
  auto ch = [](uint32_t p, int k) { return (p >> (8 * k)) & 255u; };  // 0 b, 1 g, 2 r, 3 a
  const uint32_t mk[4] = {m.b, m.g, m.r, m.a};
  uint32_t sm[4], out[4];
  for (int k = 0; k < 4; ++k) sm[k] = d255(ch(s, k) * mk[k]);
  for (int k = 0; k < 4; ++k) {
    const uint32_t dc = ch(d, k);
    if (mode == BlendMode::None) out[k] = sm[k];
    else if (mode == BlendMode::Add) out[k] = k == 3 ? dc : std::min(255u, dc + d255(sm[k] * sm[3]));
    else out[k] = std::min(255u, (k == 3 ? sm[3] : d255(sm[k] * sm[3])) + d255(dc * (255 - sm[3])));
  }
  return (out[3] << 24) | (out[2] << 16) | (out[1] << 8) | out[0];
}

TEST(SoftImage, SplitChannelsAndRowsReadInPlaceMatchThePlainArithmetic) {
  // A full-screen pass adds each colour channel of the picture on its own (a tint keeping or dropping each colour
  // whole) from strips moved sideways and resampled down: the canvas takes shortcuts there (opaque pixels added
  // as they are, rows read in place), which must write exactly what the arithmetic says.
  std::vector<uint32_t> px = testPixels(kW, kH, 17);
  std::vector<uint32_t> opaque = px;
  for (uint32_t& p : opaque) p |= 0xff000000u;
  const SDL_Color tints[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 255, 255},
                             {255, 255, 255, 255}, {255, 0, 0, 200}, {128, 0, 0, 255}};
  struct Place {
    SDL_Rect dst;
    float sy, sh;  // source rows (fractional: resampled down)
  };
  const Place places[] = {{{-13, 7, kW, 23}, 4, 23}, {{30, -5, kW, 40}, 11.3f, 38.7f}, {{90, 100, kW, 30}, 0, float(kH)}};
  for (const std::vector<uint32_t>* pic : {&px, &opaque}) {
    SoftImage img;
    img.assign(pic->data(), kW, kH);
    for (BlendMode mode : {BlendMode::Add, BlendMode::Alpha, BlendMode::None})
      for (SDL_Color t : tints)
        for (const Place& at : places) {
          Surfaces s(160, 120);
          auto* want = static_cast<uint32_t*>(s.b->pixels);
          const float ky = at.sh / float(at.dst.h);
          for (int y = std::max(0, at.dst.y); y < std::min(120, at.dst.y + at.dst.h); ++y)
            for (int x = std::max(0, at.dst.x); x < std::min(160, at.dst.x + at.dst.w); ++x) {
              const int r = std::clamp(int(at.sy + (float(y - at.dst.y) + 0.5f) * ky), 0, kH - 1);
              const uint32_t src = img.px[size_t(r * kW + (x - at.dst.x))];
              uint32_t& d = want[y * 160 + x];
              if (mode != BlendMode::None && (src >> 24) == 0) continue;
              d = plainPixel(d, src, t, mode);
            }
          const std::string what = "mode " + std::to_string(int(mode)) + ", tint " + std::to_string(t.r) + "," +
                                   std::to_string(t.g) + "," + std::to_string(t.b) + "," + std::to_string(t.a) + " at " +
                                   std::to_string(at.dst.x) + "," + std::to_string(at.dst.y) +
                                   (pic == &opaque ? ", opaque" : "");
          const std::vector<uint32_t> ground(static_cast<uint32_t*>(s.a->pixels), static_cast<uint32_t*>(s.a->pixels) + 160 * 120);
          compositeSoftScaled(s.a, img, 0, at.sy, float(kW), at.sh, at.dst, mode, t);
          EXPECT_TRUE(s.same()) << what;
          if (at.sh != float(at.dst.h) || at.sy != std::floor(at.sy)) continue;
          // Unscaled, the plain copy must write the same.
          std::memcpy(s.a->pixels, ground.data(), ground.size() * 4);
          compositeSoft(s.a, img, {0, int(at.sy), kW, at.dst.h}, at.dst, mode, t);
          EXPECT_TRUE(s.same()) << "unscaled, " << what;
        }
  }
}


TEST(SoftImage, StretchedAndRepeatedCopiesMatchThePlainArithmeticAtEveryPixel) {
  // A zoom glide stretches backdrops and pictures: rows cut to their runs or spans, runs padded with clear pixels
  // to groups of four, samples gathered, and a repeated picture's columns looked up once for every row. Each pixel
  // must come out as the plain arithmetic of the texel it samples says, whatever the scale, origin and cut.
  SoftImage sparse, busy, opaque;
  sparse.assign(sparsePixels(37, 29, 9).data(), 37, 29);
  sparse.findRuns(4);
  ASSERT_FALSE(sparse.runAt.empty());
  busy.assign(testPixels(37, 29, 4).data(), 37, 29);
  std::vector<uint32_t> solid = testPixels(37, 29, 6);
  for (uint32_t& p : solid) p |= 0xff000000u;
  opaque.assign(solid.data(), 37, 29);
  const SDL_Color tints[] = {{255, 255, 255, 255}, {200, 255, 90, 230}};
  struct Repeat {
    float ox, oy, kx, ky;  // origin (output pixels) and output pixels per texel
    SDL_Rect clip;
  };
  const Repeat repeats[] = {{-11.3f, -5.6f, 1.37f, 1.21f, {0, 0, 160, 120}},  // zoomed in, from left of the clip
                            {3.2f, 4.9f, 0.83f, 0.91f, {10, 8, 97, 77}},      // zoomed out, inside it
                            {57.5f, -70.25f, 1.0f, 1.0f, {-9, -3, 200, 90}},  // unscaled, half a pixel off, cut by the surface
                            {-400.7f, 300.1f, 2.6f, 0.55f, {20, 30, 150, 100}}};
  auto wrap = [](double t, int n) { return int(((int64_t(std::floor(t)) % n) + n) % n); };
  for (const SoftImage* img : {&sparse, &busy, &opaque})
    for (BlendMode mode : {BlendMode::Add, BlendMode::Alpha, BlendMode::None})
      for (SDL_Color t : tints) {
        for (const Repeat& r : repeats) {
          Surfaces s(160, 120);
          auto* want = static_cast<uint32_t*>(s.b->pixels);
          for (int y = std::max(0, r.clip.y); y < std::min(120, r.clip.y + r.clip.h); ++y)
            for (int x = std::max(0, r.clip.x); x < std::min(160, r.clip.x + r.clip.w); ++x) {
              const int cx = wrap((double(x) + 0.5 - double(r.ox)) / double(r.kx), img->w);
              const int cy = wrap((double(y) + 0.5 - double(r.oy)) / double(r.ky), img->h);
              const uint32_t src = img->px[size_t(cy * img->w + cx)];
              if (mode != BlendMode::None && (src >> 24) == 0) continue;
              want[y * 160 + x] = plainPixel(want[y * 160 + x], src, t, mode);
            }
          compositeTiledScaled(s.a, *img, r.ox, r.oy, r.kx, r.ky, r.clip, mode, t);
          EXPECT_TRUE(s.same()) << "repeated, mode " << int(mode) << " from " << r.ox << "," << r.oy << " tint " << int(t.a)
                                << (img == &sparse ? " sparse" : img == &busy ? " busy" : " opaque");
        }
        // One copy stretched over a rectangle (a picture tile under a zoom), from part of the picture.
        const SDL_Rect dsts[] = {{5, 4, 61, 40}, {-20, -9, 150, 101}, {100, 70, 80, 80}};
        for (const SDL_Rect& d : dsts) {
          Surfaces s(160, 120);
          auto* want = static_cast<uint32_t*>(s.b->pixels);
          const float sx = 3, sy = 2, sw = 31, sh = 25, kx = sw / float(d.w), ky = sh / float(d.h);
          for (int y = std::max(0, d.y); y < std::min(120, d.y + d.h); ++y)
            for (int x = std::max(0, d.x); x < std::min(160, d.x + d.w); ++x) {
              const int cx = std::clamp(int(sx + (float(x - d.x) + 0.5f) * kx), 0, img->w - 1);
              const int cy = std::clamp(int(sy + (float(y - d.y) + 0.5f) * ky), 0, img->h - 1);
              const uint32_t src = img->px[size_t(cy * img->w + cx)];
              if (mode != BlendMode::None && (src >> 24) == 0) continue;
              want[y * 160 + x] = plainPixel(want[y * 160 + x], src, t, mode);
            }
          compositeSoftScaled(s.a, *img, sx, sy, sw, sh, d, mode, t);
          EXPECT_TRUE(s.same()) << "stretched, mode " << int(mode) << " onto " << d.x << "," << d.y << " tint " << int(t.a)
                                << (img == &sparse ? " sparse" : img == &busy ? " busy" : " opaque");
        }
      }
}

TEST(SoftImage, StretchedLightThroughTheAlphaTableMatchesAStretchedTintedCopy) {
  // A large glow changing size is stretched from one white disc: through the alpha table it must add exactly what
  // a stretched additive copy of the disc under that tint adds.
  std::vector<uint32_t> px = testPixels(kW, kH, 23);
  for (uint32_t& p : px) p |= 0x00ffffffu;
  SoftImage img;
  img.assign(px.data(), kW, kH);
  const SDL_Color tints[] = {{255, 255, 255, 255}, {25, 102, 255, 41}, {0, 229, 255, 180}};
  const SDL_Rect dsts[] = {{7, 3, 131, 88}, {-50, -30, 240, 190}, {120, 90, 61, 47}, {20, 10, 40, 31}};
  for (SDL_Color t : tints)
    for (const SDL_Rect& d : dsts) {
      Surfaces s(160, 120);
      compositeSoftScaled(s.a, img, 0, 0, float(kW), float(kH), d, BlendMode::Add, t);
      compositeLightScaled(s.b, img, d, t);
      EXPECT_TRUE(s.same()) << "tint " << int(t.r) << "," << int(t.g) << "," << int(t.a) << " onto " << d.x << "," << d.y
                            << " " << d.w << "x" << d.h;
    }
}

TEST(SoftImage, FlatFillsMatchThePlainArithmetic) {
  // A shade over the screen (the objectives' and pause screens'), a flash, a panel: one colour blended, added or
  // written over a busy ground, cut by the edges, rows ending in part of a four-pixel group.
  const SDL_Color colours[] = {{0, 0, 0, 153}, {255, 31, 77, 90}, {10, 15, 36, 235}, {200, 90, 40, 255}, {1, 2, 3, 0},
                               {255, 255, 255, 1}};
  const SDL_Rect places[] = {{0, 0, 160, 120}, {-7, 13, 97, 61}, {101, -3, 80, 50}};
  for (BlendMode mode : {BlendMode::Alpha, BlendMode::Add, BlendMode::None})
    for (SDL_Color c : colours)
      for (const SDL_Rect& r : places) {
        Surfaces s(160, 120);
        const uint32_t p = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        auto* want = static_cast<uint32_t*>(s.b->pixels);
        if (mode == BlendMode::None || c.a != 0)
          for (int y = std::max(0, r.y); y < std::min(120, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(160, r.x + r.w); ++x) {
              uint32_t& d = want[y * 160 + x];
              d = mode == BlendMode::None || (mode == BlendMode::Alpha && c.a == 255) ? p : plainPixel(d, p, {255, 255, 255, 255}, mode);
            }
        compositeFill(s.a, r, c, mode);
        EXPECT_TRUE(s.same()) << "mode " << int(mode) << ", colour " << int(c.r) << "," << int(c.g) << "," << int(c.b)
                              << "," << int(c.a) << " at " << r.x << "," << r.y;
      }
}

// Share of pixels (in 0..1) whose channels differ by more than `tol` between two canvases.
double shareOff(Canvas& a, Canvas& b, int tol) {
  std::vector<uint32_t> pa, pb;
  int w = 0, h = 0;
  a.readPixels(pa, w, h);
  b.readPixels(pb, w, h);
  size_t off = 0;
  for (size_t i = 0; i < pa.size(); ++i)
    for (int sh : {0, 8, 16})
      if (std::abs(int((pa[i] >> sh) & 255) - int((pb[i] >> sh) & 255)) > tol) {
        ++off;
        break;
      }
  return double(off) / double(pa.size());
}

TEST(SoftImage, LargePlainTrianglesMatchSdl) {
  // Fills, gradients, outlines, beams and additive light as the game draws them, large enough for the canvas to
  // draw them itself, some cut by the screen's edges. Edge pixels may fall the other way than SDL's.
  struct Case {
    const char* what;
    std::function<void(Canvas&)> draw;
  };
  const Vec2 star[] = {{80, 10}, {95, 45}, {150, 50}, {105, 75}, {120, 115}, {80, 90}, {40, 115}, {55, 75}, {10, 50}, {65, 45}};
  const Case cases[] = {
      {"translucent circle cut at the edge", [](Canvas& c) { c.fillCircle({150, 20}, 60, {0.2f, 0.9f, 0.5f, 0.6f}); }},
      {"concave star with outline", [&](Canvas& c) {
         c.fillPolygon(star, {0.3f, 0.1f, 0.5f, 0.9f});
         c.strokePolygon(star, 3, {1, 0.8f, 0.2f, 1});
       }},
      {"opaque skyline off both sides", [](Canvas& c) {
         const Vec2 city[] = {{-40, 130}, {200, 130}, {200, 70}, {170, 70}, {170, 40}, {120, 40}, {120, 85},
                              {75, 85}, {75, 25}, {30, 25}, {30, 60}, {-40, 60}};
         c.fillPolygon(city, {0.07f, 0.08f, 0.16f, 1});
       }},
      {"radial gradient", [](Canvas& c) { c.fillRadialGradient({80, 60}, 90, {1, 1, 1, 1}, {0, 0.4f, 1, 0}); }},
      {"linear gradient, off the left", [](Canvas& c) { c.fillRectGradient({-30, 20, 120, 60}, {1, 0, 0, 0.9f}, {0, 0, 1, 0.3f}, false); }},
      {"additive beams", [](Canvas& c) {
         c.setBlend(BlendMode::Add);
         // None upright: SDL's renderer fills an upright additive quad as if it were not additive.
         for (int i = 0; i < 6; ++i) c.strokeLine({float(10 + 20 * i), 5}, {float(147 - 15 * i), 115}, 4, {0.5f, 0.3f, 0.1f, 0.8f});
         c.setBlend(BlendMode::Alpha);
       }},
  };
  for (const Case& k : cases) {
    std::string err;
    auto sdl = Canvas::createHeadless(160, 120, &err), own = Canvas::createHeadless(160, 120, &err);
    sdl->setSoftCopies(false);
    for (Canvas* c : {sdl.get(), own.get()}) {
      c->clear({0.1f, 0.3f, 0.5f, 1});
      c->fillRect({10, 5, 40, 30}, {0.9f, 0.2f, 0.1f, 1});
      k.draw(*c);
      c->flush();
    }
    EXPECT_LE(shareOff(*sdl, *own, 24), 0.03) << k.what;
    EXPECT_LE(shareOff(*sdl, *own, 4), 0.08) << k.what;
  }
}

TEST(SoftImage, OpaqueTrianglesCoverExactlyThePixelsSdlCovers) {
  // Opaque fills are written by the canvas instead of SDL: every pixel must fall the same way, edges included
  // (a centre on an edge goes to the triangle on its left, as SDL's rule has it), for corners off the surface
  // and between pixels too. A pixel gained or lost shows as a hole in a panel or a notch in a skyline.
  Random rng(7);
  for (int k = 0; k < 300; ++k) {
    std::string err;
    auto c = Canvas::createHeadless(64, 64, &err);
    c->clear({0, 0, 0, 1});
    SDL_Vertex v[3];
    for (SDL_Vertex& q : v) {
      q.position = {float(rng.range(-40, 103)) + float(k % 3) * 0.37f, float(rng.range(-40, 103)) - float(k % 5) * 0.21f};
      q.color = {255, 255, 255, 255};
      q.tex_coord = {0, 0};
    }
    const int idx[3] = {0, 1, 2};
    SDL_SetRenderDrawBlendMode(c->renderer(), SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(c->renderer(), nullptr, v, 3, idx, 3);
    std::vector<uint32_t> want;
    int w = 0, h = 0;
    c->readPixels(want, w, h);
    Surfaces s(64, 64);
    SDL_FillRect(s.a, nullptr, 0xff000000u);
    compositeTriangles(s.a, v, idx, 3, BlendMode::None);
    ASSERT_EQ(std::memcmp(s.a->pixels, want.data(), want.size() * 4), 0)
        << "triangle " << k << ": " << v[0].position.x << "," << v[0].position.y << " " << v[1].position.x << ","
        << v[1].position.y << " " << v[2].position.x << "," << v[2].position.y;
  }
}

TEST(SoftImage, TrianglesSharingAnEdgeCoverItOnce) {
  // A translucent fan of thin slices and a quad split along its diagonal: a pixel blended twice would show as a
  // brighter seam, one missed as a dark one. Every pixel inside must come out the same colour.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  auto at = [&](int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * 64 + x]; };
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  const SDL_Color half{255, 255, 255, 128};
  v.push_back({{32, 32}, half, {0, 0}});
  for (int i = 0; i <= 16; ++i) {
    const float a = float(i) * 6.28318531f / 16.0f;
    v.push_back({{32 + 28 * std::cos(a), 32 + 28 * std::sin(a)}, half, {0, 0}});
    if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
  }
  SDL_FillRect(s, nullptr, 0xff000000u);
  compositeTriangles(s, v.data(), idx.data(), int(idx.size()), BlendMode::Alpha);
  const uint32_t centre = at(32, 32);
  EXPECT_NE(centre, 0xff000000u);
  for (int y = 12; y < 52; ++y)
    for (int x = 12; x < 52; ++x)
      if ((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f) < 24 * 24) {
        ASSERT_EQ(at(x, y), centre) << x << "," << y;
      }
  const SDL_Vertex quad[4] = {{{4.7f, 3.2f}, half, {0, 0}}, {{58.9f, 9.5f}, half, {0, 0}}, {{52.1f, 60.3f}, half, {0, 0}},
                              {{7.4f, 50.8f}, half, {0, 0}}};
  const int qi[6] = {0, 1, 2, 0, 2, 3};
  SDL_FillRect(s, nullptr, 0xff000000u);
  compositeTriangles(s, quad, qi, 6, BlendMode::Add);
  const uint32_t inside = at(30, 30);
  EXPECT_NE(inside, 0xff000000u);
  for (int y = 14; y < 46; ++y)
    for (int x = 14; x < 46; ++x) ASSERT_EQ(at(x, y), inside) << x << "," << y;
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace ke
