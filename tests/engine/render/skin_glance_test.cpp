// The craft skins tell apart at a glance: blurred down to a coarse picture (what a quick look at a grid cell or a
// small craft takes in), every pair of skins still differs clearly in colour or outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/sprite_library.hpp"

namespace {

using namespace ke;

constexpr int kSize = 64, kCoarse = 8;

// Mean colour of each coarse cell, channels 0..255.
std::vector<float> glance(Canvas& canvas, const SpriteShape& s, Color tint = {1, 1, 1, 1}) {
  canvas.clear({0, 0, 0, 1});
  drawShape(canvas, s, Affine2::trs({kSize / 2.0f, kSize / 2.0f}, 0, {54, -54}), tint);
  std::vector<uint32_t> px;
  int w, h;
  canvas.readPixels(px, w, h);
  std::vector<float> out(kCoarse * kCoarse * 3, 0);
  const int cell = kSize / kCoarse;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = px[size_t(y * w + x)];
      float* c = &out[size_t(((y / cell) * kCoarse + x / cell) * 3)];
      c[0] += float((p >> 16) & 0xff);
      c[1] += float((p >> 8) & 0xff);
      c[2] += float(p & 0xff);
    }
  for (float& v : out) v /= float(cell * cell);
  return out;
}

float distance(const std::vector<float>& a, const std::vector<float>& b) {
  float d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
  return d / float(a.size());
}

TEST(CraftSkins, EveryPairDiffersAtAGlance) {
  auto canvas = Canvas::createHeadless(kSize, kSize, nullptr);
  ASSERT_TRUE(canvas);
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  std::vector<std::vector<float>> looks;
  for (int i = 0; i < kCraftSkinCount; ++i) looks.push_back(glance(*canvas, *lib.find("skin/skin" + std::to_string(i))));
  float closest = 1e9f;
  int ca = -1, cb = -1;
  for (int a = 0; a < kCraftSkinCount; ++a)
    for (int b = a + 1; b < kCraftSkinCount; ++b)
      if (const float d = distance(looks[size_t(a)], looks[size_t(b)]); d < closest) {
        closest = d;
        ca = a;
        cb = b;
      }
  // The measure tells twins: one skin against itself 15 % darker in red and green stays well under the bar
  // (about 3), while the closest pair of skins measures about 10.
  constexpr float kBar = 6.0f;
  EXPECT_LT(distance(looks[7], glance(*canvas, *lib.find("skin/skin7"), {0.85f, 0.85f, 1, 1})), kBar / 2);
  EXPECT_GT(closest, kBar) << "skins " << ca << " and " << cb << " look alike";
}

}  // namespace
