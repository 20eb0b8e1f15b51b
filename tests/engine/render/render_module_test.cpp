#include "engine/render/render_module.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/shape_cache.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_slider.hpp"
#include "engine/ui/ui_text.hpp"
#include "render_fixture.hpp"

namespace ke {
namespace {

using test::RenderFixture;

int red(uint32_t p) { return int((p >> 16) & 0xff); }
int green(uint32_t p) { return int((p >> 8) & 0xff); }

const char* kCameraOnly = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[10,5,-10],"components":[{"type":"Camera","orthographicSize":5}]}]})";

TEST(Camera, ScreenAndWorldPointsConvertBothWays) {
  RenderFixture f;
  f.addScene("C", kCameraOnly);
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("C"));
  Camera* cam = Camera::main(e);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(Camera::current(e), cam);
  struct Row {
    float rotDeg;
    Vec3 screen, world;
  };
  const float half = 5.0f * 1280.0f / 720.0f;  // half the view's width in world units
  const Row rows[] = {
      {0, {640, 360, 10}, {10, 5, 0}},
      {0, {0, 0, 0}, {10 - half, 0, -10}},
      {0, {1280, 720, 0}, {10 + half, 10, -10}},
      {0, {640, 720, 3}, {10, 10, -7}},
      {90, {1280, 360, 10}, {10, 5 + half, 0}},  // the screen's right is the world's up
      {90, {640, 720, 10}, {10 - 5, 5, 0}},
  };
  for (const Row& r : rows) {
    cam->gameObject().setRotation(Quat::fromZ(r.rotDeg));
    Vec3 w = cam->screenToWorldPoint(r.screen);
    EXPECT_NEAR(w.x, r.world.x, 1e-3f) << r.rotDeg << " " << r.screen.x << "," << r.screen.y;
    EXPECT_NEAR(w.y, r.world.y, 1e-3f) << r.rotDeg << " " << r.screen.x << "," << r.screen.y;
    EXPECT_NEAR(w.z, r.world.z, 1e-3f);
    Vec3 back = cam->worldToScreenPoint(w);
    EXPECT_NEAR(back.x, r.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, r.screen.y, 1e-2f);
    EXPECT_NEAR(back.z, r.screen.z, 1e-3f);
  }
  cam->orthographicSize = 10;  // zooming out doubles the distances from the centre
  cam->gameObject().setRotation(Quat::identity());
  EXPECT_NEAR(cam->screenToWorldPoint({640, 720, 0}).y, 15, 1e-3f);
}

const char* kWorld = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
  {"name":"top","components":[{"type":"SpriteRenderer","sprite":"square","size":[2,2],"color":[1,0,0,1],"sortingOrder":1}]},
  {"name":"under","components":[{"type":"SpriteRenderer","sprite":"square","size":[3,3],"color":[0,1,0,1]}]},
  {"name":"disc","position":[4,2],"components":[{"type":"SpriteRenderer","sprite":"circle","size":[1,1],"color":[0,0,1,1]}]},
  {"name":"off","active":false,"position":[-4,2],"components":[{"type":"SpriteRenderer","sprite":"circle","color":[1,1,1,1]}]},
  {"name":"disabled","position":[-4,-2],"components":[{"type":"SpriteRenderer","enabled":false,"sprite":"circle","color":[1,1,1,1]}]},
  {"name":"line","components":[{"type":"LineRenderer","positions":[[-6,-4],[6,-4]],"width":0.2,"startColor":[1,1,0,1],"endColor":[1,1,0,1]}]},
  {"name":"ui","components":[{"type":"UICanvas"}],"children":[
    {"name":"box","components":[{"type":"UIRect","anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"anchoredPosition":[10,-10],"sizeDelta":[100,50]},
      {"type":"Image","color":[1,0,1,1]}]},
    {"name":"label","components":[{"type":"UIRect","anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],"anchoredPosition":[-10,10],"sizeDelta":[300,60]},
      {"type":"Text","text":"HELLO","fontSize":40,"alignment":"middle right","color":[1,1,1,1]}]}]}]})";

TEST(RenderModule, DrawsTheWorldInSortingOrderThroughTheCameraAndTheUiOnTop) {
  RenderFixture f;
  f.addScene("W", kWorld);
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("W"));
  f.frames(1);
  const uint32_t centre = f.pixel(640, 360);
  EXPECT_EQ(centre & 0xffffff, 0xff0000u) << std::hex << centre;  // the higher sortingOrder covers the other
  EXPECT_EQ(f.pixel(640 + 72 + 20, 360) & 0xffffff, 0x00ff00u);   // the lower one shows around it
  // World (4, 2) at 72 pixels per unit: canvas (640 + 288, 360 - 144).
  EXPECT_EQ(f.pixel(928, 216) & 0xffffff, 0x0000ffu);
  EXPECT_EQ(f.pixel(928, 262) & 0xffffff, 0u);
  EXPECT_EQ(f.pixel(640 - 288, 216) & 0xffffff, 0u);  // inactive object
  EXPECT_EQ(f.pixel(640 - 288, 504) & 0xffffff, 0u);  // disabled renderer
  EXPECT_EQ(f.pixel(640, 360 + 288) & 0xffffff, 0xffff00u);  // the line at y = -4
  EXPECT_EQ(f.pixel(30, 30) & 0xffffff, 0xff00ffu);          // the UI box, top left
  EXPECT_EQ(f.pixel(5, 5) & 0xffffff, 0u);
  // The text sits in the bottom-right corner, right-aligned.
  int lit = 0, litLeft = 0;
  for (int y = 662; y < 712; ++y)  // below the line
    for (int x = 900; x < 1270; ++x) {
      uint32_t p = f.pixel(x, y);
      if (red(p) > 128 && green(p) > 128) {
        ++lit;
        if (x < 1050) ++litLeft;
      }
    }
  EXPECT_GT(lit, 200);
  EXPECT_EQ(litLeft, 0);
  EXPECT_EQ(f.render().stats().drawables, 4);
  EXPECT_TRUE(e.log().all().empty()) << e.log().all().front();

  const std::string png = f.dir().string() + "/shot.png";
  std::string err;
  ASSERT_TRUE(f.render().screenshot(png, &err)) << err;
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1280);
  EXPECT_EQ(s->h, 720);
  SDL_FreeSurface(s);
}

TEST(RenderModule, UnknownSpriteIsReportedOnceAndDrawsNothing) {
  RenderFixture f;
  f.addScene("U", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","backgroundColor":[0,0,0,1]}]},
    {"name":"ghost","components":[{"type":"SpriteRenderer","sprite":"skin/skin99","size":[4,4]}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("U"));
  f.frames(3);
  EXPECT_EQ(f.pixel(640, 360) & 0xffffff, 0u);
  auto lines = e.log().all();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("skin/skin99"), std::string::npos);
  EXPECT_NE(lines[0].find("ghost"), std::string::npos);
}

// Counts the clicks a button sends it.
class ClickCounter : public Component {
  KE_COMPONENT(ClickCounter, Component)
 public:
  int hits = 0;
  static void schema(Schema& s) { s.method("hit", &ClickCounter::hit); }
  void hit() { ++hits; }
};

const char* kButtons = R"({"format":1,"objects":[
  {"name":"counter","components":[{"type":"ClickCounter"}]},
  {"name":"ui","components":[{"type":"UICanvas"}],"children":[
    {"name":"go","components":[{"type":"UIRect","anchoredPosition":[0,0],"sizeDelta":[200,100]},{"type":"Image"},
      {"type":"Button","onClick":[{"target":"counter","method":"hit"}]}],
     "children":[{"name":"label","components":[{"type":"UIRect","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
       {"type":"Text","text":"GO"}]}]},
    {"name":"locked","components":[{"type":"UIRect","anchoredPosition":[-400,0],"sizeDelta":[200,100]},{"type":"Image"},
      {"type":"Button","interactable":false,"onClick":[{"target":"counter","method":"hit"}]}]},
    {"name":"covered","components":[{"type":"UIRect","anchoredPosition":[400,0],"sizeDelta":[200,100]},{"type":"Image"},
      {"type":"Button","onClick":[{"target":"counter","method":"hit"}]}]},
    {"name":"panel","components":[{"type":"UIRect","anchoredPosition":[400,0],"sizeDelta":[300,300]},{"type":"Image","color":[0,0,0,0.5]}]}]}]})";

TEST(UIButton, ClicksWhenATouchBeginsAndEndsOnIt) {
  struct Case {
    const char* name;
    Vec2 down, up;
    int clicks;
  };
  // Screen pixels, origin bottom left; the "go" button spans x 540..740, y 310..410.
  const Case cases[] = {
      {"tap on the button", {640, 360}, {650, 370}, 1},
      {"tap on its label", {640, 360}, {640, 360}, 1},
      {"begins off, ends on", {300, 600}, {640, 360}, 0},
      {"begins on, slides off", {640, 360}, {900, 600}, 0},
      {"not interactable", {240, 360}, {240, 360}, 0},
      {"covered by a panel", {1040, 360}, {1040, 360}, 0},
  };
  // The same whether frames are drawn or not: touches follow the layout, never the drawing.
  for (bool drawn : {true, false})
    for (const Case& c : cases) {
      RenderFixture f;
      f.addScene("B", kButtons);
      Engine& e = f.boot();
      e.setRendering(drawn);
      e.registry().add<ClickCounter>();
      ASSERT_TRUE(f.load("B"));
      f.frames(1);
      ClickCounter* counter = e.world().find("counter")->get<ClickCounter>();
      e.input().setFingers({{1, c.down}});
      f.frames(2);
      e.input().setFingers({{1, c.up}});
      f.frames(1);
      e.input().setFingers({});
      f.frames(1);
      EXPECT_EQ(counter->hits, c.clicks) << c.name << (drawn ? ", drawn" : ", not drawn");
      EXPECT_EQ(f.render().stats().frames, drawn ? 5 : 0);
    }
}

TEST(UIButton, PressCallsUnlessNotInteractableAndHeldButtonsLookDarker) {
  RenderFixture f;
  f.addScene("B", kButtons);
  Engine& e = f.boot();
  e.registry().add<ClickCounter>();
  ASSERT_TRUE(f.load("B"));
  f.frames(1);
  ClickCounter* counter = e.world().find("counter")->get<ClickCounter>();
  UIButton* go = e.world().findPath("ui/go")->get<UIButton>();
  UIButton* locked = e.world().findPath("ui/locked")->get<UIButton>();
  go->press();
  locked->press();
  EXPECT_EQ(counter->hits, 1);
  // White image: bright when idle, darker while held, faded when not interactable.
  const int idle = green(f.pixel(600, 320));
  EXPECT_GT(idle, 240);
  e.input().setFingers({{1, {640, 360}}});
  f.frames(2);
  EXPECT_TRUE(go->held());
  EXPECT_LT(green(f.pixel(600, 320)), idle - 40);
  EXPECT_LT(green(f.pixel(200, 320)), idle - 40);
  e.input().setFingers({});
  f.frames(1);
  EXPECT_EQ(counter->hits, 2);
}

// A held button gives under the finger: drawn a little smaller about its centre. Its touch area stays whole, so a
// finger on the edge it drew away from still clicks it.
TEST(UIButton, AHeldButtonIsDrawnPressedInAndItsEdgeStillClicks) {
  RenderFixture f;
  f.addScene("B", kButtons);
  Engine& e = f.boot();
  e.registry().add<ClickCounter>();
  ASSERT_TRUE(f.load("B"));
  f.frames(1);
  ClickCounter* counter = e.world().find("counter")->get<ClickCounter>();
  // "go" spans x 540..740 at 1280x720; 0.95 of it spans 545..735.
  EXPECT_GT(green(f.pixel(542, 360)), 240);
  e.input().setFingers({{1, {542, 360}}});
  f.frames(2);
  ASSERT_TRUE(e.world().findPath("ui/go")->get<UIButton>()->held());
  EXPECT_LT(green(f.pixel(542, 360)), 60) << "pressed in";
  EXPECT_GT(green(f.pixel(548, 360)), 100) << "still drawn inside";
  e.input().setFingers({});
  f.frames(1);
  EXPECT_EQ(counter->hits, 1);
  f.frames(1);
  EXPECT_GT(green(f.pixel(542, 360)), 240) << "back to its size once let go";
}

TEST(UISlider, DraggingSetsTheValueAlongTheTrack) {
  RenderFixture f;
  f.addScene("S", R"({"format":1,"objects":[{"name":"ui","components":[{"type":"UICanvas"}],"children":[
    {"name":"s","components":[{"type":"UIRect","anchoredPosition":[0,0],"sizeDelta":[400,40]},
      {"type":"Slider","minValue":0,"maxValue":10,"value":2}]}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("S"));
  f.frames(1);
  UISlider* s = e.world().findPath("ui/s")->get<UISlider>();
  e.input().setFingers({{1, {540, 360}}});  // a quarter along the 440..840 track
  f.frames(1);
  EXPECT_NEAR(s->value, 2.5f, 0.05f);
  e.input().setFingers({{1, {2000, 360}}});  // dragged past the end
  f.frames(1);
  EXPECT_FLOAT_EQ(s->value, 10);
  e.input().setFingers({});
  f.frames(1);
  e.input().setFingers({{1, {440, 600}}});  // a touch elsewhere does nothing
  f.frames(1);
  EXPECT_FLOAT_EQ(s->value, 10);
}

// Keeps only the red channel of the picture: easy to see in pixels.
class RedOnly : public PostEffect {
  KE_COMPONENT(RedOnly, PostEffect)
 public:
  int applied = 0;
  void apply(Canvas& c, RenderTarget& src, RenderTarget* dst) override {
    ++applied;
    c.drawTextureRect(src.texture(), {0, 0, float(src.width()), float(src.height())}, {1, 0, 0, 1});
  }
};

TEST(PostEffect, PassesDrawTheFrameOnwardUnlessQualityIsReduced) {
  RenderFixture f;
  f.addScene("P", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","backgroundColor":[0,0,0,1]},{"type":"RedOnly"}]},
    {"name":"white","components":[{"type":"SpriteRenderer","sprite":"square","size":[4,4]}]},
    {"name":"ui","components":[{"type":"UICanvas"}],"children":[
      {"name":"box","components":[{"type":"UIRect","anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"sizeDelta":[50,50]},{"type":"Image"}]}]}]})");
  Engine& e = f.boot();
  e.registry().add<RedOnly>();
  ASSERT_TRUE(f.load("P"));
  f.frames(1);
  RedOnly* fx = e.world().find("cam")->get<RedOnly>();
  EXPECT_EQ(fx->applied, 1);
  EXPECT_EQ(f.pixel(640, 360) & 0xffffff, 0xff0000u);
  EXPECT_EQ(f.pixel(20, 20) & 0xffffff, 0xffffffu);  // the UI is drawn after the passes
  e.platform().qualityLevel = 1;
  f.frames(1);
  EXPECT_EQ(fx->applied, 1);
  EXPECT_EQ(f.pixel(640, 360) & 0xffffff, 0xffffffu);
  e.platform().qualityLevel = 0;
  fx->setEnabled(false);
  f.frames(1);
  EXPECT_EQ(f.pixel(640, 360) & 0xffffff, 0xffffffu);
}

// Darkens the picture by `strength`; at zero it says it leaves the picture unchanged.
class Dimmer : public PostEffect {
  KE_COMPONENT(Dimmer, PostEffect)
 public:
  float strength = 0;
  int applied = 0;
  bool changesPicture() const override { return strength != 0; }
  void apply(Canvas& c, RenderTarget& src, RenderTarget*) override {
    ++applied;
    const float k = 1 - strength;
    c.drawTextureRect(src.texture(), {0, 0, float(src.width()), float(src.height())}, {k, k, k, 1});
  }
};

TEST(PostEffect, AnEffectThatChangesNothingIsSkippedAndTheFrameIsTheSame) {
  RenderFixture f(320, 180);
  f.addScene("P", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","backgroundColor":[0.1,0.2,0.3,1]},{"type":"Dimmer"}]},
    {"name":"saw","position":[-2,1],"components":[{"type":"SpriteRenderer","sprite":"shape/saw","size":[2,2],"glow":1.2}]},
    {"name":"block","position":[2,-1],"components":[{"type":"SpriteRenderer","sprite":"square","size":[3,2],"color":[0.9,0.8,0.2,1]}]}]})");
  Engine& e = f.boot();
  e.registry().add<Dimmer>();
  ASSERT_TRUE(f.load("P"));
  Dimmer* fx = e.world().find("cam")->get<Dimmer>();
  auto picture = [&] {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    f.render().canvas().readPixels(px, w, h);
    return px;
  };
  f.frames(2);
  EXPECT_EQ(fx->applied, 0);
  EXPECT_EQ(f.render().stats().passes, 0);
  const std::vector<uint32_t> skipped = picture();
  fx->setEnabled(false);
  f.frames(1);
  EXPECT_EQ(picture(), skipped) << "a skipped pass must leave the frame as it is without the effect";
  fx->setEnabled(true);
  fx->strength = 0.5f;
  f.frames(1);
  EXPECT_EQ(fx->applied, 1);
  EXPECT_EQ(f.render().stats().passes, 1);
  EXPECT_LT(red(f.pixel(160 + 2 * 18, 90 + 18)), red(skipped[size_t((90 + 18) * 320 + 160 + 2 * 18)]));
  fx->strength = 0;
  f.frames(1);
  EXPECT_EQ(fx->applied, 1);
  EXPECT_EQ(picture(), skipped);
}

// Draws the picture onward in pieces, as the glitch does: shifted strips added per channel, a stretched copy, and
// a darkening (multiplied) one that only SDL draws.
class Strips : public PostEffect {
  KE_COMPONENT(Strips, PostEffect)
 public:
  void apply(Canvas& c, RenderTarget& src, RenderTarget*) override {
    const float w = float(src.width()), h = float(src.height());
    c.setBlend(BlendMode::Add);
    const RectF top{0, 0, 1, 0.37f}, low{0, 0.37f, 1, 0.63f};
    c.drawTextureRect(src.texture(), {-23, 0, w, 0.37f * h}, {1, 0, 0, 1}, &top);
    c.drawTextureRect(src.texture(), {31, 0, w, 0.37f * h}, {0, 1, 1, 1}, &top);
    c.drawTextureRect(src.texture(), {0, 0.37f * h, w * 1.3f, 0.63f * h}, {0.8f, 0.8f, 0.8f, 1}, &low);
    c.setBlend(BlendMode::Multiply);
    c.drawTextureRect(src.texture(), {w * 0.5f, 0, w * 0.5f, h});
    c.setBlend(BlendMode::Alpha);
  }
};

// Headless, the world is drawn on the screen and handed to the passes from there: the frame must come out as it
// does through SDL's own target and copies.
TEST(PostEffect, PassesSeeTheSameWorldDrawnOnTheScreen) {
  std::vector<uint32_t> frames[2];
  for (int soft = 0; soft < 2; ++soft) {
    RenderFixture f(320, 180);
    f.addScene("P", R"({"format":1,"objects":[
      {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0.05,0.05,0.2,1]},{"type":"Strips"}]},
      {"name":"saw","position":[-3,1],"components":[{"type":"SpriteRenderer","sprite":"shape/saw","size":[2,2],"glow":1.2}]},
      {"name":"block","position":[3,-1],"components":[{"type":"SpriteRenderer","sprite":"square","size":[3,2],"color":[0.9,0.8,0.2,1]}]},
      {"name":"halo","position":[0,0],"components":[{"type":"SpriteRenderer","sprite":"glow","size":[6,6],"color":[0.4,0.2,1,0.6]}]}]})");
    Engine& e = f.boot();
    e.registry().add<Strips>();
    f.render().canvas().setSoftCopies(soft == 1);
    ASSERT_TRUE(f.load("P"));
    f.frames(3);
    int w = 0, h = 0;
    f.render().canvas().readPixels(frames[soft], w, h);
  }
  size_t off = 0, lit = 0;
  for (size_t i = 0; i < frames[0].size(); ++i) {
    int worst = 0;
    for (int sh : {0, 8, 16}) worst = std::max(worst, std::abs(int((frames[0][i] >> sh) & 255) - int((frames[1][i] >> sh) & 255)));
    off += worst > 24;
    lit += (frames[0][i] & 0xffffff) != 0;
  }
  EXPECT_GT(lit, frames[0].size() / 2);
  // Glows and stretched copies are sampled a little differently (see the canvas's and SoftImage's own tests):
  // a few edge pixels may differ, a stale or missing picture would show over a third of the frame or more.
  EXPECT_LT(off, frames[0].size() * 3 / 100) << "of " << frames[0].size() << " pixels";
}

TEST(Material, PropertiesByNameAndTextureOffsetsPerTexture) {
  Material m;
  EXPECT_EQ(m.getFloat("_Glitch", -1), -1);
  m.setFloat("_Glitch", 0.6f);
  m.setVector("_ScreenResolution", {1280, 720, 0, 0});
  m.setTextureOffset("_MainTex", {0.25f, 0});
  EXPECT_FLOAT_EQ(m.getFloat(intern("_Glitch")), 0.6f);
  EXPECT_EQ(m.getVector("_ScreenResolution"), (Float4{1280, 720, 0, 0}));
  EXPECT_EQ(m.textureOffset("_MainTex"), (Vec2{0.25f, 0}));
  EXPECT_EQ(m.textureOffset("_OtherTex"), (Vec2{0, 0}));
  EXPECT_FALSE(m.has(intern("_MainTex")));  // a texture's placement is not a float property
}

TEST(TiledSprite, MainTexOffsetScrollsThePattern) {
  RenderFixture f(320, 180);
  f.addScene("T", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
    {"name":"bg","components":[{"type":"TiledSprite","texture":"stripes","size":[40,20],"tile":[4,4],"additive":false}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("T"));
  f.frames(1);
  std::vector<uint32_t> a, b;
  int w, h;
  f.render().canvas().readPixels(a, w, h);
  auto* tiled = e.world().find("bg")->get<Renderer2D>();
  tiled->material.setTextureOffset("_MainTex", {0.5f, 0});
  f.frames(1);
  f.render().canvas().readPixels(b, w, h);
  EXPECT_NE(a, b);
  tiled->material.setTextureOffset("_MainTex", {1.0f, 0});  // a whole tile: the same picture again
  f.frames(1);
  f.render().canvas().readPixels(b, w, h);
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  EXPECT_LT(differ, int(a.size()) / 50);
}

// A dense first layer on the cleared screen is copied already blended (or added) onto the clear colour. It must
// give the very pixels it gives blended live, as it is when anything else was drawn first (a speck in a corner,
// under it), for a blended and an added haze and whatever the clear colour.
TEST(TiledSprite, AFirstLayerCopiedFlatLooksAsItDoesBlended) {
  struct Case {
    bool additive;
    const char* ground;
  };
  for (const Case& k : {Case{true, "[0.05,0.02,0.1,1]"}, Case{false, "[0.3,0.1,0.2,1]"}}) {
    std::vector<uint32_t> px[2];
    for (int speck = 0; speck < 2; ++speck) {
      RenderFixture f(320, 180);
      f.addScene("T", test::hazeScene(k.ground, k.additive, speck != 0));
      f.boot();
      ASSERT_TRUE(f.load("T"));
      f.frames(4);  // the tinted copy is made after a few frames of the same tint
      int w = 0, h = 0;
      f.render().canvas().readPixels(px[speck], w, h);
    }
    ASSERT_EQ(px[0].size(), px[1].size());
    int differ = 0;
    for (size_t i = 0; i < px[0].size(); ++i)
      if (i % 320 > 20 || i / 320 > 20) differ += px[0][i] != px[1][i];  // away from the speck
    EXPECT_EQ(differ, 0) << (k.additive ? "added" : "blended");
    EXPECT_NE(px[0][320 * 90 + 160], px[0][0]) << "the haze shows";
  }
}

}  // namespace
}  // namespace ke

namespace ke {
namespace {

// A still line is drawn through a cached picture after a few frames: the same picture, and it follows changes.
TEST(PictureCache, AStillLineLooksTheSameCachedAndFollowsChanges) {
  RenderFixture f(320, 180);
  f.addScene("L", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
    {"name":"line","components":[{"type":"LineRenderer","positions":[[-4,-1],[-2,1],[0,-1],[2,1],[4,-1]],"width":0.2,
      "glow":1.5,"startColor":[1,0.2,0.4,1],"endColor":[1,0.2,0.4,1]}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("L"));
  auto grab = [&] {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    f.render().canvas().readPixels(px, w, h);
    return px;
  };
  f.frames(1);
  const std::vector<uint32_t> live = grab();
  f.frames(8);
  const std::vector<uint32_t> cached = grab();
  int lit = 0, off = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    const int r0 = int((live[i] >> 16) & 0xff), r1 = int((cached[i] >> 16) & 0xff);
    lit += r0 > 64;
    off += std::abs(r0 - r1) > 40;
  }
  EXPECT_GT(lit, 300);
  EXPECT_LT(off, lit / 50) << "cached picture differs from the live one";
  // Moved: the picture is made again where the line now is.
  auto* line = e.world().find("line")->get<LineRenderer>();
  line->positions = {{-4, 3}, {4, 3}};
  f.frames(8);
  EXPECT_GT(red(f.pixel(160, 90 - 54)), 128);  // y = 3 at 18 pixels a unit
  EXPECT_LT(red(f.pixel(160 + 36, 90 - 18)), 32);  // the old zigzag at (2, 1) is gone
}

}  // namespace
}  // namespace ke

namespace ke {
namespace {

// A load (after the first) draws its first frame unseen when frames are drawn: textures exist before the first
// frame, which is neither counted nor run through the camera's passes; with drawing off the load draws nothing.
TEST(RenderModule, ASceneLoadWarmsWhatItsFirstFrameDraws) {
  for (bool drawing : {true, false}) {
    RenderFixture f(320, 180);
    f.addScene("S", R"({"format":1,"objects":[
      {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
      {"name":"stars","components":[{"type":"TiledSprite","texture":"stars","size":[20,12],"tile":[4,4]}]}]})");
    f.addScene("Empty", R"({"format":1,"objects":[]})");
    Engine& e = f.boot();
    e.setRendering(drawing);
    ASSERT_TRUE(f.load("Empty"));  // the first scene is not warmed: its first frame is the start-up's
    ASSERT_TRUE(f.load("S"));
    EXPECT_EQ(f.render().textures().size(), drawing ? 1u : 0u);
    EXPECT_EQ(f.render().stats().frames, 0);
  }
}

TEST(RenderModule, ALevelsFirstFrameMakesNoGlowDisc) {
  // Particles that burst on the first frame (their system is there at the load) and a glowing lamp: the load
  // makes every glow disc the first frames use.
  RenderFixture f(320, 180);
  f.addScene("S", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"sparks","components":[{"type":"ParticleSystem","looping":false,"emissionRate":0,"bursts":[{"time":0,"count":40}],
      "startSize":[0.1,0.4],"sizeOverLife":[1,0.2],"startSpeed":[0.5,2],"startLifetime":[0.5,1]}]},
    {"name":"lamp","components":[{"type":"SpriteRenderer","sprite":"circle","size":[0.2,0.2],"glow":5}]}]})");
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  Engine& e = f.boot();
  e.setRendering(true);
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("S"));
  const uint64_t atLoad = f.render().canvas().glowDiscsMade();
  EXPECT_GT(atLoad, 0u);
  f.frames(3);
  EXPECT_EQ(f.render().canvas().glowDiscsMade(), atLoad);
}

TEST(RenderModule, ATextSetAfterTheLoadFindsItsFontReady) {
  // An objective line: empty and hidden at the load, filled and shown by the level's first frames. Its font is
  // opened by the load (a font of a new size costs a frame about a millisecond), and only when frames are drawn.
  for (bool drawing : {true, false}) {
    RenderFixture f(320, 180);
    f.addScene("S", R"({"format":1,"objects":[
      {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
      {"name":"ui","components":[{"type":"UICanvas"}],"children":[
        {"name":"slot","active":false,"components":[{"type":"UIRect","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
          "children":[{"name":"line","components":[{"type":"UIRect","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
            {"type":"Text","text":"","fontSize":37,"color":[1,1,1,1]}]}]}]}]})");
    f.addScene("Empty", R"({"format":1,"objects":[]})");
    Engine& e = f.boot();
    e.setRendering(drawing);
    ASSERT_TRUE(f.load("Empty"));
    ASSERT_TRUE(f.load("S"));
    EXPECT_EQ(f.render().text().fontsOpen(), drawing ? 1u : 0u);
    if (!drawing) continue;
    e.world().findPath("ui/slot/line")->get<UIText>()->text = "Finish in 17 seconds";
    e.world().findPath("ui/slot")->setActive(true);
    f.frames(1);
    EXPECT_EQ(f.render().text().fontsOpen(), 1u);
    EXPECT_EQ(f.render().text().entries(), 1u);  // and the line was drawn with it
  }
}

TEST(RenderModule, ShapeCopiesGoOnceNoLoadedSceneDrawsThem) {
  // A's saws (one in view, one far off and only warmed) and B's mine: after B's load and an idle spell the cache
  // holds what B alone would, and A's warmed copy that was never drawn goes with A's unload.
  auto scene = [](const std::string& objects) {
    return R"({"format":1,"objects":[
      {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},)" +
           objects + "]}";
  };
  const std::string sawA = R"({"name":"saw","components":[{"type":"SpriteRenderer","sprite":"shape/saw","size":[1,1]}]},
      {"name":"far","position":[40,0],"components":[{"type":"SpriteRenderer","sprite":"shape/saw","size":[2.5,2.5]}]})";
  const std::string mineB = R"({"name":"mine","components":[{"type":"SpriteRenderer","sprite":"shape/mine","size":[1,1]}]})";
  auto run = [&](bool throughA, size_t& afterA, size_t& afterUnload, size_t& settled) {
    RenderFixture f(320, 180);
    f.addScene("A", scene(sawA));
    f.addScene("B", scene(mineB));
    f.addScene("Empty", R"({"format":1,"objects":[]})");
    Engine& e = f.boot();
    e.setRendering(true);
    ASSERT_TRUE(f.load("Empty"));
    if (throughA) {
      ASSERT_TRUE(f.load("A"));
      f.frames(3);
      afterA = f.render().shapes().entries();
    }
    ASSERT_TRUE(f.load("B"));
    afterUnload = f.render().shapes().entries();
    f.frames(int(ShapeCache::kIdleFrames) + 120);
    settled = f.render().shapes().entries();
  };
  size_t afterA = 0, afterUnload = 0, settled = 0, unused = 0, bAlone = 0, bSettled = 0;
  run(true, afterA, afterUnload, settled);
  run(false, unused, bAlone, bSettled);
  ASSERT_GE(afterA, 2u) << "both saws are cached";
  ASSERT_GE(bAlone, 1u);
  EXPECT_LT(afterUnload, afterA + bAlone) << "the far saw, never drawn, goes at the unload";
  EXPECT_EQ(settled, bSettled);
}

}  // namespace
}  // namespace ke
