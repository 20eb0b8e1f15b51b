#include "engine/render/picture_cache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/sprite_renderer.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "render_fixture.hpp"

namespace ke {
namespace {

using test::RenderFixture;

int red(uint32_t p) { return int((p >> 16) & 0xff); }

// A wall (a large own polygon) and a glowing rail far to the right of the first view, at 18 pixels a unit.
const char* kFarPictures = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
  {"name":"wall","position":[40,-3],"components":[{"type":"SpriteRenderer","color":[0.2,0.1,0.9,1],
    "points":[[-8,-1],[8,-1],[8,1],[0,1.6],[-8,1]]}]},
  {"name":"rail","components":[{"type":"LineRenderer","positions":[[32,2],[36,3],[40,2],[44,3],[48,2]],"width":0.2,
    "glow":1.5,"startColor":[1,0.2,0.4,1],"endColor":[1,0.2,0.4,1]}]},
  {"name":"holder","children":[{"name":"hidden","active":false,"components":[{"type":"LineRenderer",
    "positions":[[30,-4.5],[50,-4.5]],"width":0.3,"startColor":[0.3,1,0.5,1],"endColor":[0.3,1,0.5,1]}]}]}]})";

// A scene load makes the pictures of what lies off screen and what is still hidden: when the view reaches them
// no frame makes one, and they look as drawn live. With drawing off the load makes none.
TEST(PictureCache, ALoadMakesThePicturesOfWhatIsOffScreen) {
  for (bool drawing : {true, false}) {
    RenderFixture f(320, 180);
    f.addScene("Empty", R"({"format":1,"objects":[]})");
    f.addScene("S", kFarPictures);
    Engine& e = f.boot();
    e.setRendering(drawing);
    ASSERT_TRUE(f.load("Empty"));
    ASSERT_TRUE(f.load("S"));
    const uint64_t atLoad = f.render().canvas().picturesMade();
    if (!drawing) {
      EXPECT_EQ(atLoad, 0u);
      continue;
    }
    EXPECT_GE(atLoad, 4u) << "the wall, the rail and its glow, the hidden line";
    f.frames(2);
    e.world().find("cam")->setPosition({40, 0, -10});
    e.world().find("holder")->child(0)->setActive(true);
    f.frames(3);
    EXPECT_EQ(f.render().canvas().picturesMade(), atLoad) << "a picture was made in flight";
    EXPECT_GT(red(f.pixel(160, 90 - 36)), 128);  // the rail at (40, 2)
    EXPECT_GT(int(f.pixel(100, 90 + 54) & 0xff), 160);  // the wall at (36.7, -3)
    EXPECT_GT(int((f.pixel(160, 90 + 81) >> 8) & 0xff), 160);  // the hidden line at (40, -4.5)
  }
}

// Pictures the view has passed let their tiles go once they stay off screen long enough; those still ahead keep
// what the load made, and a picture the view comes back to (a respawn) is drawn right at once and made again.
TEST(PictureCache, PicturesTheViewLeftBehindAreLetGoAndMadeAgainOnReturn) {
  RenderFixture f(320, 180);
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("S", kFarPictures);
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("S"));
  GameObject* cam = e.world().find("cam");
  Canvas& canvas = f.render().canvas();
  const uint64_t atLoad = canvas.picturesMade();
  auto lookAtPictures = [&] {
    cam->setPosition({40, 0, -10});
    f.frames(1);
    EXPECT_GT(red(f.pixel(160, 90 - 36)), 128) << "the rail at (40, 2)";
    EXPECT_GT(int(f.pixel(100, 90 + 54) & 0xff), 160) << "the wall at (36.7, -3)";
  };

  // Ahead of the view for longer than the wait: what the load made is kept.
  f.frames(PictureCache::kForgetFrames + 10);
  lookAtPictures();
  EXPECT_EQ(canvas.picturesMade(), atLoad) << "a picture not yet seen was let go";
  // Away for a short while: kept.
  cam->setPosition({0, 0, -10});
  f.frames(PictureCache::kForgetFrames / 2);
  lookAtPictures();
  EXPECT_EQ(canvas.picturesMade(), atLoad) << "a picture was let go while the view was away briefly";
  // Left behind: let go, then drawn at once on return and made again within a few frames.
  cam->setPosition({0, 0, -10});
  f.frames(PictureCache::kForgetFrames + 1);
  lookAtPictures();
  f.frames(6);
  EXPECT_GT(red(f.pixel(160, 90 - 36)), 128);
  EXPECT_GT(int(f.pixel(100, 90 + 54) & 0xff), 160);
  const uint64_t remade = canvas.picturesMade() - atLoad;
  EXPECT_GE(remade, 2u) << "the wall and the rail were still held";
  f.frames(PictureCache::kForgetFrames);
  EXPECT_EQ(canvas.picturesMade() - atLoad, remade) << "pictures in view were made again and again";
}

// An outlined wall filling the view, let go while the view was away: on its return no frame makes more tiles
// than the frame's budget, and it shows in every frame meanwhile (drawn live).
TEST(PictureCache, AWallLetGoIsMadeAgainWithinTheBudgetOnReturn) {
  RenderFixture f(1280, 720);  // 72 pixels a unit
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("W", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
    {"name":"wall","position":[0,0],"components":[{"type":"SpriteRenderer","color":[0.2,0.1,0.9,1],
      "outline":[1,0.3,0.3,1],"outlineWidth":0.2,"points":[[-9,-4.5],[9,-4.5],[9,4.5],[-9,4.5]]}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("W"));
  GameObject* cam = e.world().find("cam");
  Canvas& canvas = f.render().canvas();
  f.frames(2);
  cam->setPosition({60, 0, -10});
  f.frames(PictureCache::kForgetFrames + 1);
  cam->setPosition({0, 0, -10});
  uint64_t before = canvas.picturesMade();
  int remade = 0, framesMaking = 0;
  for (int i = 0; i < 20; ++i) {
    f.frames(1);
    EXPECT_LE(canvas.pictureBudgetSpent(), Canvas::kPictureBudget) << "frame " << i << " of the return";
    const uint64_t now = canvas.picturesMade();
    remade += int(now - before);
    framesMaking += now > before;
    before = now;
    ASSERT_GT(int(f.pixel(640, 360) & 0xff), 160) << "no wall in frame " << i << " of the return";
  }
  EXPECT_GE(remade, 15) << "the wall was not let go, or not made again";
  EXPECT_GE(framesMaking, 2) << "made in one frame";
  f.frames(5);
  EXPECT_EQ(canvas.picturesMade(), before) << "the wall is still being made";
}

// A panel of the interface shown later (inactive at the load, as a level's objectives and end panels are) makes
// its picture during the load: the frame that shows it makes none.
TEST(PictureCache, ALoadMakesThePicturesOfHiddenPanels) {
  RenderFixture f(640, 360);
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("U", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"ui","components":[{"type":"UICanvas"}],"children":[
      {"name":"panel","active":false,"components":[{"type":"UIRect","anchoredPosition":[0,0],"sizeDelta":[900,500]},
        {"type":"Image","color":[0.1,0.2,0.6,1],"outline":[0.3,0.9,1,1],"cornerRadius":16}]}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("U"));
  const uint64_t atLoad = f.render().canvas().picturesMade();
  EXPECT_GE(atLoad, 1u);
  e.world().find("ui")->child(0)->setActive(true);
  f.frames(1);
  EXPECT_EQ(f.render().canvas().picturesMade(), atLoad) << "the panel's picture was made when it showed";
  EXPECT_GT(int(f.pixel(320, 180) & 0xff), 100);  // the panel's blue middle
}

// A screen of the interface as a level opens: the world dimmed, a large translucent rounded panel with an outline,
// a plain slot and an outline-only frame over it, the world behind them striped so any misplaced blend shows.
const char* kPanelScreen = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0.3,0.5,0.2,1]}]},
  {"name":"a","position":[-3,0],"components":[{"type":"SpriteRenderer","sprite":"square","size":[2,12],"color":[0.9,0.8,0.1,1]}]},
  {"name":"b","position":[4,1],"components":[{"type":"SpriteRenderer","sprite":"square","size":[3,12],"color":[0.1,0.3,0.9,1]}]},
  {"name":"ui","components":[{"type":"UICanvas","referenceResolution":[1280,720]}],"children":[
    {"name":"dim","active":false,"components":[{"type":"UIRect","anchorMin":[0,0],"anchorMax":[1,1]},
      {"type":"Image","color":[0,0,0,0.6],"raycastTarget":false}],"children":[
      {"name":"panel","components":[{"type":"UIRect","sizeDelta":[860,440]},
        {"type":"Image","color":[0.04,0.06,0.14,0.92],"cornerRadius":28,"outline":[0.2,0.95,1,1],"outlineWidth":3}],
       "children":[
        {"name":"slot","components":[{"type":"UIRect","anchoredPosition":[0,60],"sizeDelta":[760,88]},
          {"type":"Image","color":[0.1,0.14,0.26,1],"cornerRadius":16}]},
        {"name":"frame","components":[{"type":"UIRect","anchoredPosition":[0,-60],"sizeDelta":[760,88]},
          {"type":"Image","color":[0,0,0,0],"cornerRadius":16,"outline":[0.3,0.4,0.7,1],"outlineWidth":3}]}]}]}]}]})";

std::vector<uint32_t> panelScreen(bool ownCopies, uint64_t* madeWhenShown = nullptr) {
  RenderFixture f(1280, 720);
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("P", kPanelScreen);
  Engine& e = f.boot();
  f.render().canvas().setSoftCopies(ownCopies);
  EXPECT_TRUE(f.load("Empty"));
  EXPECT_TRUE(f.load("P"));
  const uint64_t atLoad = f.render().canvas().picturesMade();
  e.world().find("ui")->child(0)->setActive(true);
  f.frames(2);
  if (madeWhenShown) *madeWhenShown = f.render().canvas().picturesMade() - atLoad;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  f.render().canvas().readPixels(px, w, h);
  return px;
}

// The large panels keep only their rims as pictures and fill their plain middles flat: the screen looks as the
// same panels drawn live, shape by shape (no hole left, nothing blended twice), and showing it makes no picture.
TEST(PictureCache, ALargePanelKeptAsItsRimLooksAsDrawnLive) {
  uint64_t made = 1;
  const std::vector<uint32_t> kept = panelScreen(true, &made);
  const std::vector<uint32_t> live = panelScreen(false);
  EXPECT_EQ(made, 0u) << "the panels' pictures were made when they showed";
  ASSERT_EQ(kept.size(), live.size());
  int worst = 0;
  size_t at = 0;
  for (size_t i = 0; i < kept.size(); ++i)
    for (int sh = 0; sh < 24; sh += 8) {
      const int d = std::abs(int((kept[i] >> sh) & 0xff) - int((live[i] >> sh) & 0xff));
      if (d > worst) worst = d, at = i;
    }
  EXPECT_LE(worst, 3) << "at (" << at % 1280 << ", " << at / 1280 << ")";
}

// The lit extent of the rail at the given camera size: first and last lit column on the row through a crest and
// the first lit row in the middle column.
struct Extent {
  int left = -1, right = -1, top = -1;
};
Extent railExtent(RenderFixture& f) {
  Extent x;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  f.render().canvas().readPixels(px, w, h);
  for (int y = 0; y < h && x.top < 0; ++y)
    if (red(px[size_t(y * w + w / 2)]) > 100) x.top = y;
  const int row = x.top + 2;
  for (int c = 0; c < w && row >= 0; ++c)
    if (red(px[size_t(row * w + c)]) > 100) {
      if (x.left < 0) x.left = c;
      x.right = c;
    }
  return x;
}

const char* kRail = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
  {"name":"rail","components":[{"type":"LineRenderer","positions":[[-6,-1],[-3,1],[0,-1],[3,1],[6,-1]],"width":0.25,
    "startColor":[1,0.2,0.4,1],"endColor":[1,0.2,0.4,1]}]}]})";

// The rail drawn live at this camera size: the first frame of a first scene draws pictures live.
Extent liveRail(float size) {
  RenderFixture f(320, 180);
  f.addScene("R", kRail);
  Engine& e = f.boot();
  EXPECT_TRUE(f.load("R"));
  e.world().find("cam")->get<Camera>()->orthographicSize = size;
  f.frames(1);
  return railExtent(f);
}

// While the view zooms, the picture made at the last zoom is stretched to the size the rail has at the new one (no
// picture made per frame); once the zoom rests it is made again at that zoom. A zoom past a fifth is made at once.
TEST(PictureCache, AZoomStretchesThePictureToTheExactSizeThenRemakesItAtRest) {
  RenderFixture f(320, 180);
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("R", kRail);
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("R"));
  f.frames(2);
  Camera* cam = e.world().find("cam")->get<Camera>();
  const uint64_t before = f.render().canvas().picturesMade();
  f.render().canvas().resetStats();
  float size = 5;
  for (int k = 0; k < 8; ++k) {
    size += 0.1f;
    cam->orthographicSize = size;
    f.frames(1);
  }
  EXPECT_EQ(f.render().canvas().picturesMade(), before) << "pictures made during the glide";
  EXPECT_EQ(f.render().canvas().stats().triangles, 0) << "the rail was drawn live during the glide";
  const Extent glide = railExtent(f), live = liveRail(size);
  ASSERT_GE(live.left, 0);
  EXPECT_NEAR(glide.left, live.left, 1);
  EXPECT_NEAR(glide.right, live.right, 1);
  EXPECT_NEAR(glide.top, live.top, 1);
  f.frames(4);
  EXPECT_EQ(f.render().canvas().picturesMade(), before + 1) << "the picture is made again once the zoom rests";
  const Extent rest = railExtent(f);
  EXPECT_EQ(rest.left, live.left);
  EXPECT_EQ(rest.right, live.right);
  EXPECT_EQ(rest.top, live.top);
  // A jump far past the stretch a picture takes: made again at the new zoom in the same frame.
  cam->orthographicSize = 8;
  f.frames(1);
  EXPECT_EQ(f.render().canvas().picturesMade(), before + 2);
  const Extent wide = railExtent(f), wideLive = liveRail(8);
  EXPECT_EQ(wide.left, wideLive.left);
  EXPECT_EQ(wide.right, wideLive.right);
}

// A wall many screens long: only the tiles near the view are made when it first shows, the rest as the view
// reaches them, each once, and the wall shows whole on the way (no tile missing on screen).
TEST(PictureCache, ALongWallIsMadeTileByTileAsTheViewReachesIt) {
  RenderFixture f(320, 180);  // 18 pixels a unit
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("W", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
    {"name":"wall","position":[0,-3],"components":[{"type":"SpriteRenderer","color":[0.2,0.1,0.9,1],
      "points":[[-10,-1],[110,-1],[110,1],[-10,1]]}]}]})");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("W"));
  // A new colour after the load: a picture the load did not make.
  e.world().find("wall")->get<SpriteRenderer>()->color = {0.1f, 0.9f, 0.3f, 1};
  const uint64_t before = f.render().canvas().picturesMade();
  f.frames(4);
  const uint64_t first = f.render().canvas().picturesMade() - before;
  const int tiles = (120 * 18 + 4 + PictureCache::kTile - 1) / PictureCache::kTile;  // about 9 across, one high
  EXPECT_GE(first, 1u);
  EXPECT_LE(first, 3u) << "tiles far from the view were made";
  for (float x = 0; x <= 100; x += 2.5f) {
    e.world().find("cam")->setPosition({x, 0, -10});
    f.frames(1);
    ASSERT_GT(int((f.pixel(160, 144) >> 8) & 0xff), 160) << "no wall under the view at x " << x;
    ASSERT_GT(int((f.pixel(5, 144) >> 8) & 0xff), 160) << "no wall at the view's left edge at x " << x;
    ASSERT_GT(int((f.pixel(315, 144) >> 8) & 0xff), 160) << "no wall at the view's right edge at x " << x;
  }
  EXPECT_LE(f.render().canvas().picturesMade() - before, uint64_t(tiles)) << "a tile was made twice";
}

// Rails across a wide view: after a zoom glide comes to rest, the pictures are made again over a few frames, no
// frame making more than its budget of tiles, and then the view is the very picture a load at that zoom gives.
TEST(PictureCache, TheRestAfterAGlideSpreadsItsPicturesAndEndsAsALoadAtThatZoom) {
  std::string scene = R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0.3,0.2,-10],"components":[{"type":"Camera","orthographicSize":SIZE,"backgroundColor":[0,0,0,1]}]})";
  for (int k = 0; k < 14; ++k) {
    const float y = -4.6f + 0.7f * float(k);
    scene += R"(,{"name":"rail","components":[{"type":"LineRenderer","positions":[[-9,)" + std::to_string(y) + "],[0," +
             std::to_string(y + 0.3f) + "],[9," + std::to_string(y) +
             R"(]],"width":0.12,"glow":1,"startColor":[1,0.3,0.5,1],"endColor":[1,0.3,0.5,1]}]})";
  }
  scene += "]}";
  auto at = [&](const char* size) {
    std::string s = scene;
    s.replace(s.find("SIZE"), 4, size);
    return s;
  };
  std::vector<uint32_t> glided, loaded;
  int w = 0, h = 0;
  {
    RenderFixture f(1280, 720);
    f.addScene("Empty", R"({"format":1,"objects":[]})");
    f.addScene("R", at("5"));
    Engine& e = f.boot();
    ASSERT_TRUE(f.load("Empty"));
    ASSERT_TRUE(f.load("R"));
    f.frames(2);
    Camera* cam = e.world().find("cam")->get<Camera>();
    for (int k = 1; k <= 10; ++k) {
      cam->orthographicSize = 5 + 0.08f * float(k);
      f.frames(1);
    }
    cam->orthographicSize = 5.8f;
    // The first asker of a frame may pass the budget by a tile.
    const int most = Canvas::kPictureBudget + PictureCache::kTile * PictureCache::kTile;
    int framesMaking = 0;
    for (int k = 0; k < 80; ++k) {
      const uint64_t made = f.render().canvas().picturesMade();
      f.frames(1);
      framesMaking += f.render().canvas().picturesMade() > made;
      EXPECT_LE(f.render().canvas().pictureBudgetSpent(), most) << "frame " << k << " of the rest";
    }
    EXPECT_GE(framesMaking, 2) << "the rest made every picture in one frame";
    f.render().canvas().readPixels(glided, w, h);
  }
  {
    RenderFixture f(1280, 720);
    f.addScene("Empty", R"({"format":1,"objects":[]})");
    f.addScene("R", at("5.8"));
    f.boot();
    ASSERT_TRUE(f.load("Empty"));
    ASSERT_TRUE(f.load("R"));
    f.frames(3);
    f.render().canvas().readPixels(loaded, w, h);
  }
  ASSERT_EQ(glided.size(), loaded.size());
  int differ = 0;
  for (size_t i = 0; i < glided.size(); ++i) differ += glided[i] != loaded[i];
  EXPECT_EQ(differ, 0) << "pixels at rest unlike the picture a load at that zoom makes";
}

// At 18 pixels a unit: a large ring that travels and spins (a boss's), an edged bubble that drifts, and a skyline
// riding the camera, wider than a picture may be. Each is made into a picture once, by the load, and follows its
// object: none is made again in flight, and each shows where its object is.
const char* kTravellers = R"({"format":1,"objects":[
  {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}],
   "children":[{"name":"sky","position":[0,-3,10],"components":[{"type":"SpriteRenderer","color":[0.1,0.9,0.2,1],"sortingOrder":-5,
     "points":[[-200,-20],[200,-20],[200,0],[-200,0]]}]}]},
  {"name":"ring","position":[-4,1],"components":[{"type":"SpriteRenderer","sprite":"ring","size":[18,18],"color":[1,0.2,0.2,1]}]},
  {"name":"bubble","position":[4,1],"components":[{"type":"SpriteRenderer","sprite":"circle","size":[3,3],
    "color":[0.2,0.4,1,0.5],"outline":[1,1,1,1],"outlineWidth":0.1}]}]})";

TEST(PictureCache, PicturesFollowWhatTravelsSpinsOrRidesTheCamera) {
  RenderFixture f(320, 180);
  f.addScene("Empty", R"({"format":1,"objects":[]})");
  f.addScene("T", kTravellers);
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Empty"));
  ASSERT_TRUE(f.load("T"));
  const uint64_t atLoad = f.render().canvas().picturesMade();
  EXPECT_GE(atLoad, 3u) << "the ring, the bubble and the skyline";
  GameObject* cam = e.world().find("cam");
  GameObject* ring = e.world().find("ring");
  GameObject* bubble = e.world().find("bubble");
  for (int k = 1; k <= 12; ++k) {
    cam->setPosition({0.7f * float(k), 0, -10});
    ring->setPosition({-4 + 0.9f * float(k), 1, 0});
    ring->setRotation(Quat::fromZ(13.0f * float(k)));
    bubble->setPosition({4 + 0.55f * float(k), 1 - 0.1f * float(k), 0});
    f.frames(1);
  }
  EXPECT_EQ(f.render().canvas().picturesMade(), atLoad) << "a picture was made in flight";
  // The view's centre is at x 8.4, 18 px a unit. The ring (radius 7.9 to 8.9 units about (6.8, 1)) crosses the
  // row through its centre at about 160 - 29 +- 151 px: its right rim, lit red, and its dark middle.
  EXPECT_GT(red(f.pixel(160 - 29 + 150, 90 - 18)), 150) << "the ring's rim where the ring is now";
  EXPECT_LT(red(f.pixel(160 - 29, 90 - 18)), 40) << "the ring's hole";
  // The bubble's middle (10.6, -0.2), half-clear blue; its rim 1.5 units out, white.
  EXPECT_GT(int(f.pixel(160 + 40, 90 + 4) & 0xff), 90);
  EXPECT_LT(red(f.pixel(160 + 40, 90 + 4)), 80);
  EXPECT_GT(red(f.pixel(160 + 40 + 26, 90 + 4)), 150) << "the bubble's rim";
  // The skyline rides the camera: its top edge stays 3 units under the middle.
  EXPECT_GT(int((f.pixel(60, 90 + 57) >> 8) & 0xff), 150);  // seen through the ring's hole
  EXPECT_GT(int((f.pixel(310, 90 + 57) >> 8) & 0xff), 150);
  EXPECT_LT(int((f.pixel(160, 90 + 50) >> 8) & 0xff), 30);
  // Sliding along it past the part kept makes that part again, and the skyline still covers the view.
  GameObject* sky = cam->child(0);
  const uint64_t before = f.render().canvas().picturesMade();
  for (int k = 1; k <= 8; ++k) {
    sky->setLocalPosition({-6.0f * float(k), -3, 10});
    f.frames(1);
  }
  // Only the tiles the slide brings near the view are made: 864 pixels and a tile's margin, two rows of tiles.
  EXPECT_GT(f.render().canvas().picturesMade(), before);
  EXPECT_LE(f.render().canvas().picturesMade(), before + 2 * (864 / PictureCache::kTile + 3));
  for (int x : {60, 200, 317}) EXPECT_GT(int((f.pixel(x, 90 + 60) >> 8) & 0xff), 150) << x;
}

}  // namespace
}  // namespace ke
