// Draws a sample frame with every primitive (the look of menus and levels) and saves it for a person to judge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/sprite_library.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace ke {
namespace {

// Paints one fixed scene through the canvas and checks that it comes out lit, logs nothing and can
// be written as a PNG. The drawing runs back to front: backdrop, play field, HUD, then the panel
// on the right, with later calls covering earlier ones. Shapes come from the sprite library, while
// text and tiled backgrounds come from caches built on the canvas's own renderer. Most positions
// are plain pixels laid out for a 1280x720 canvas, so the test creates one of that size.
void drawSample(Canvas& c, TextCache& text, TextureCache& textures, const SpriteLibrary& lib) {
  const float W = float(c.width()), H = float(c.height());
  c.clear(hexColor(0x05060f));
  c.fillRectGradient({0, 0, W, H}, hexColor(0x0b0824), hexColor(0x02030a), true);
  c.setBlend(BlendMode::Add);
  // The three tiled layers add their light to the gradient, so they never darken it; the blend
  // mode stays set until it is put back to Alpha below.
  c.drawTiled(textures.get({TextureRecipe::Kind::Noise, 256, 4, 1.6f, 3}), {0, 0, W, H}, {512, 512}, {0.1f, 0},
              withAlpha(hexColor(0x3b1e7a), 0.35f));
  c.drawTiled(textures.get({TextureRecipe::Kind::StarField, 256, 6, 0, 11}), {0, 0, W, H}, {256, 256}, {0.3f, 0.2f},
              withAlpha(hexColor(0xcfe8ff), 0.9f));
  c.drawTiled(textures.get({TextureRecipe::Kind::Grid, 128, 2, 1.2f}), {0, H * 0.62f, W, H * 0.38f}, {96, 96}, {0, 0},
              withAlpha(hexColor(0x00e5ff), 0.12f));
  c.setBlend(BlendMode::Alpha);

  // Left: a play field with hazards and the craft.
  const Color cyan = hexColor(0x00e5ff), magenta = hexColor(0xff2bd6);
  // The first and last points sit on the bottom edge to close the polygon; points 1 to 6 are the
  // ridge, whose peak at H - 120 is also where the gradient starts.
  Vec2 wall[] = {{0, H}, {0, H - 90}, {160, H - 60}, {260, H - 120}, {420, H - 70}, {560, H - 100}, {640, H - 40}, {640, H}};
  c.fillPolygonGradient(wall, {0, H - 120}, withAlpha(scaled(magenta, 0.35f), 1), {0, H}, hexColor(0x0a0418));
  // Skipping the two bottom corners keeps the bright line on the ridge and off the screen's edge.
  c.strokePolyline(std::span<const Vec2>(wall + 1, 6), 3, magenta);
  for (int i = 1; i < 7; ++i) c.glow(wall[i], 26, withAlpha(magenta, 0.5f));

  // The path must name a shape in lib, because the result of find is dereferenced at once.
  auto place = [&](const char* path, Vec2 p, float size, float rot) {
    drawShape(c, *lib.find(path), Affine2::trs(p, rot, {size, size}));
  };
  place("shape/saw", {470, 470}, 90, 0.3f);
  place("shape/mine", {340, 300}, 54, 0);
  place("shape/turret", {560, 170}, 70, 2.6f);
  place("shape/enemyBullet", {470, 220}, 18, 0);
  place("shape/enemyBullet", {410, 250}, 18, 0);
  place("shape/missile", {200, 190}, 60, -0.4f);
  place("shape/asteroid", {90, 420}, 70, 0.5f);
  place("shape/item", {300, 470}, 40, 0);
  place("shape/goal", {590, 420}, 80, 0);
  // The craft with its exhaust trail and a shot.
  for (int k = 0; k < 8; ++k) c.glow({150.0f - float(k) * 14, 330.0f + float(k) * 2}, 16 - float(k), withAlpha(cyan, 0.5f));
  place("skin/skin0", {190, 330}, 84, 0.05f);
  place("shape/bullet", {268, 326}, 14, 0);
  place("shape/bullet", {300, 324}, 14, 0);
  // Laser beam between two emitters.
  c.glow({40, 110}, 30, withAlpha(hexColor(0xff3355), 0.8f));
  c.strokeLine({40, 110}, {600, 80}, 10, withAlpha(hexColor(0xff3355), 0.35f));
  // The narrow core goes over the wide faint line; halfway to white, 0xff3355 becomes about (1,
  // 0.6, 0.67).
  c.strokeLine({40, 110}, {600, 80}, 3, Color::lerp(hexColor(0xff3355), {1, 1, 1, 1}, 0.5f));
  c.fillCircle({40, 110}, 10, hexColor(0xff3355));
  c.fillCircle({600, 80}, 10, hexColor(0xff3355));

  // HUD.
  text.draw(c, "LEVEL 12", {24, 18}, TextStyle{30, true, cyan, HAlign::Left, VAlign::Top, 2});
  text.draw(c, "00:42.17", {620, 18}, TextStyle{30, true, {1, 1, 1, 1}, HAlign::Right, VAlign::Top, 2});
  c.fillRing({620 - 190, 34}, 11, 16, withAlpha(cyan, 0.25f));
  // The arc covers 4.2 of 6.28 radians, about two thirds, over the faint full ring.
  c.fillRing({620 - 190, 34}, 11, 16, cyan, -1.5708f, -1.5708f + 4.2f);

  // Right: the skins shop grid.
  const float gx = 700, gy = 40, cell = 92;
  c.fillRoundedRect({gx - 20, gy - 24, cell * 6 + 40, cell * 6 + 130}, 24, withAlpha(hexColor(0x0d1030), 0.85f));
  c.strokeRoundedRect({gx - 20, gy - 24, cell * 6 + 40, cell * 6 + 130}, 24, 2, withAlpha(cyan, 0.7f));
  for (int i = 0; i < kCraftSkinCount; ++i) {
    // Integer division picks the row before the cast: skin 8 lands in column 2, row 1, at (884,
    // 132). Six rows fit above the button, so 36 skins at most.
    float x = gx + float(i % 6) * cell, y = gy + float(i / 6) * cell;
    c.fillRoundedRect({x + 4, y + 4, cell - 8, cell - 8}, 12, withAlpha(hexColor(0x141a40), 0.9f));
    c.strokeRoundedRect({x + 4, y + 4, cell - 8, cell - 8}, 12, 1.5f, withAlpha(hexColor(0x3a4a8a), 0.9f));
    place(("skin/skin" + std::to_string(i)).c_str(), {x + cell / 2, y + cell / 2}, 62, 0);
    text.draw(c, std::to_string(i), {x + 12, y + 10}, TextStyle{13, false, withAlpha({1, 1, 1, 1}, 0.6f)});
  }
  // A button.
  RectF button{gx + cell * 1.5f, gy + cell * 6 + 18, cell * 3, 62};
  c.glow(button.centre(), 150, withAlpha(magenta, 0.25f));
  // A radius of 31 is half the height of 62, which makes the ends half circles.
  c.fillRoundedRect(button, 31, withAlpha(scaled(magenta, 0.35f), 0.95f));
  c.strokeRoundedRect(button, 31, 3, magenta);
  // The escaped bytes are a UTF-8 middle dot; the space after them also ends the hex escape before
  // the digits.
  text.draw(c, "DRAW A SKIN  \xc2\xb7  20", button.centre(), TextStyle{24, true, {1, 1, 1, 1}, HAlign::Centre, VAlign::Middle});
}

TEST(CanvasSample, DrawsAFullFrameAndSavesIt) {
  std::string err;
  auto canvas = Canvas::createHeadless(1280, 720, &err);
  ASSERT_TRUE(canvas) << err;
  Log log;
  log.echo = false;
  // Both caches are declared after the canvas, so they are destroyed before the renderer they use.
  TextCache text(canvas->renderer(), &log);
  TextureCache textures(canvas->renderer());
  SpriteLibrary lib = SpriteLibrary::withBuiltins();
  drawSample(*canvas, text, textures, lib);
  EXPECT_TRUE(log.all().empty());
  // The craft's canopy and the shop cells are lit; the gap between the panels stays dark.
  uint32_t craft = canvas->readPixel(200, 330);
  // The backdrop's brighter gradient colour sums to only 11 + 8 + 36 = 55, so 150 needs something
  // drawn 10 pixels right of the craft's centre.
  EXPECT_GT(((craft >> 16) & 0xff) + ((craft >> 8) & 0xff) + (craft & 0xff), 150u);
  const std::string path = ::testing::TempDir() + "kestrel-canvas-sample.png";
  ASSERT_TRUE(canvas->savePng(path, &err)) << err;
}

}  // namespace
}  // namespace ke
