#include "engine/render/text_cache.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/log.hpp"
#include "engine/render/canvas.hpp"

namespace ke {
namespace {

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = Canvas::createHeadless(320, 120, nullptr);
    ASSERT_TRUE(canvas);
    canvas->clear({0, 0, 0, 1});
    log.echo = false;
  }
  // Bounding box of lit pixels.
  struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
  };
  Box litBox() {
    std::vector<uint32_t> px;
    int w, h;
    canvas->readPixels(px, w, h);
    Box b;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((px[size_t(y * w + x)] & 0xffffff) > 0x404040) {
          b.x0 = std::min(b.x0, x);
          b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x);
          b.y1 = std::max(b.y1, y);
        }
    return b;
  }
  std::unique_ptr<Canvas> canvas;
  Log log;
};

TEST_F(TextCacheTest, DrawsTextInItsColourWhereTheAlignmentPutsIt) {
  TextCache text(canvas->renderer(), &log);
  const Vec2 size = text.measure("KESTREL", 32, true);
  EXPECT_GT(size.x, 60);
  EXPECT_GT(size.y, 25);

  struct Case {
    HAlign h;
    VAlign v;
    int wantX0, wantY0;  // expected top-left of the text box
  };
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 160, 60},
      {HAlign::Centre, VAlign::Middle, 160 - int(size.x / 2), 60 - int(size.y / 2)},
      {HAlign::Right, VAlign::Bottom, 160 - int(size.x), 60 - int(size.y)},
  };
  for (const Case& c : cases) {
    canvas->clear({0, 0, 0, 1});
    text.draw(*canvas, "KESTREL", {160, 60}, TextStyle{32, true, hexColor(0xff2bd6), c.h, c.v});
    Box b = litBox();
    ASSERT_FALSE(b.empty());
    // Glyph ink sits inside the measured box (side bearings and line gap leave a small margin).
    EXPECT_GE(b.x0, c.wantX0 - 1);
    EXPECT_LE(b.x1, c.wantX0 + int(size.x) + 1);
    EXPECT_GE(b.y0, c.wantY0 - 1);
    EXPECT_LE(b.y1, c.wantY0 + int(size.y) + 1);
    EXPECT_GT(b.x1 - b.x0, int(size.x) - 8);
    uint32_t p = canvas->readPixel((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    (void)p;
  }
  // The ink is magenta: red and blue lit, green dark.
  std::vector<uint32_t> px;
  int w, h;
  canvas->readPixels(px, w, h);
  uint32_t brightest = 0;
  for (uint32_t v : px)
    if ((v & 0xff) > (brightest & 0xff)) brightest = v;
  EXPECT_GT((brightest >> 16) & 0xff, 200u);
  EXPECT_LT((brightest >> 8) & 0xff, 80u);
}

TEST_F(TextCacheTest, TextTheCanvasCopiesItselfLooksAsSdlDrawsIt) {
  // Headless, the canvas blends text from the glyphs' pixels; with its own copies off SDL draws the texture.
  // Shadowed and tinted, fading, at a fractional anchor and cut by the edge, both must look the same.
  std::string err;
  auto sdl = Canvas::createHeadless(320, 120, &err);
  ASSERT_TRUE(sdl);
  sdl->setSoftCopies(false);
  TextCache own(canvas->renderer(), &log), viaSdl(sdl->renderer(), &log);
  struct Case {
    const char* text;
    Vec2 at;
    Color color;
    float shadow;
  };
  const Case cases[] = {
      {"OBJECTIVES", {160, 30}, {0.2f, 0.95f, 1, 1}, 2},
      {"01:23.45", {20.4f, 70.6f}, {1, 0.82f, 0.2f, 0.55f}, 0},
      {"cut by the edge", {300, 110}, {1, 1, 1, 1}, 3},
  };
  for (Canvas* c : {canvas.get(), sdl.get()}) {
    c->clear({0.1f, 0.2f, 0.4f, 1});
    c->fillRect({0, 0, 320, 50}, {0.6f, 0.1f, 0.1f, 1});
  }
  for (const Case& k : cases) {
    TextStyle st;
    st.size = 28;
    st.color = k.color;
    st.shadow = k.shadow;
    own.draw(*canvas, k.text, k.at, st);
    viaSdl.draw(*sdl, k.text, k.at, st);
  }
  std::vector<uint32_t> a, b;
  int w = 0, h = 0;
  canvas->readPixels(a, w, h);
  sdl->readPixels(b, w, h);
  int worst = 0, lit = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int sh : {0, 8, 16}) worst = std::max(worst, std::abs(int((a[i] >> sh) & 255) - int((b[i] >> sh) & 255)));
    lit += a[i] != b[0] && (a[i] & 0xff) > 0xb0;
  }
  EXPECT_LE(worst, 2);
  EXPECT_GT(lit, 200) << "the texts were drawn";
}

// A line typed out a letter at a time is cut from the whole line's picture: one picture for the whole typing,
// each step showing the glyphs typed so far where the whole line has them, and the whole line exactly as draw().
TEST_F(TextCacheTest, ALineBeingTypedIsCutFromTheWholeLine) {
  TextCache text(canvas->renderer(), &log);
  const std::string line = "Watch the saws, pilot!";
  TextStyle st;
  st.size = 22;
  st.color = {0.96f, 0.98f, 1, 1};
  st.shadow = 2;
  auto shot = [&](auto&& drawIt) {
    canvas->clear({0.05f, 0.05f, 0.2f, 1});
    drawIt();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    canvas->readPixels(px, w, h);
    return px;
  };
  const std::vector<uint32_t> whole = shot([&] { text.draw(*canvas, line, {10.4f, 40}, st); });
  const std::vector<uint32_t> ground = shot([] {});
  const uint64_t missesBefore = text.stats().misses;
  for (size_t shown = 1; shown <= line.size(); ++shown) {
    const std::vector<uint32_t> typed = shot([&] { ASSERT_TRUE(text.drawTyped(*canvas, line, shown, {10.4f, 40}, st)); });
    const int cut = 10 + int(text.measure(line.substr(0, shown), st.size).x);
    int wrong = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 320; ++x) {
        const size_t i = size_t(y * 320 + x);
        if (x < cut - 1) wrong += typed[i] != whole[i];
        else if (x > cut + 3) wrong += typed[i] != ground[i];  // the shadow reaches a little further
      }
    EXPECT_EQ(wrong, 0) << shown << " bytes typed";
    if (shown == line.size()) { EXPECT_EQ(typed, whole) << "the whole line differs from the line drawn"; }
  }
  EXPECT_EQ(text.stats().misses, missesBefore) << "a picture was made while typing";
  // What it does not lay out itself is left to draw().
  EXPECT_FALSE(text.drawTyped(*canvas, "two\nlines", 2, {10, 40}, st));
  st.h = HAlign::Centre;
  EXPECT_FALSE(text.drawTyped(*canvas, line, 2, {10, 40}, st));
}

TEST_F(TextCacheTest, MultiLineTextMeasuresItsWidestLineAndAllLines) {
  TextCache text(canvas->renderer(), &log);
  Vec2 one = text.measure("wide line here", 20);
  Vec2 two = text.measure("short\nwide line here", 20);
  EXPECT_FLOAT_EQ(two.x, one.x);
  EXPECT_GT(two.y, one.y * 1.8f);
  const TextCache::Entry* e = text.get("short\nwide line here", 20);
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(float(e->w), two.x, 2);
  EXPECT_NEAR(float(e->h), two.y, 3);
}

TEST_F(TextCacheTest, WrapsLongLinesBetweenWordsToTheGivenWidth) {
  TextCache text(canvas->renderer(), &log);
  const char* line = "To make the leaderboards work you must set your account to public";
  const Vec2 one = text.measure(line, 20);
  const TextCache::Entry* e = text.get(line, 20, false, HAlign::Centre, 200);
  ASSERT_NE(e, nullptr);
  EXPECT_LE(e->w, 200);
  EXPECT_GE(e->h, int(one.y) * 3);  // several lines
  EXPECT_NE(text.get(line, 20), e);  // unwrapped text is another entry
}

TEST_F(TextCacheTest, CachesByTextSizeAndWeightAndEvictsTheLeastRecentlyUsed) {
  TextCache::Options opts;
  opts.maxEntries = 3;
  TextCache text(canvas->renderer(), &log, opts);
  ASSERT_NE(text.get("a", 20), nullptr);
  ASSERT_NE(text.get("a", 20), nullptr);
  EXPECT_EQ(text.stats().misses, 1u);
  EXPECT_EQ(text.stats().hits, 1u);

  text.get("a", 24);        // other size
  text.get("a", 20, true);  // bold
  EXPECT_EQ(text.stats().misses, 3u);
  EXPECT_EQ(text.entries(), 3u);

  text.get("a", 20);  // touch: now the most recent
  text.get("b", 20);  // evicts ("a", 24), the least recent
  EXPECT_EQ(text.stats().evictions, 1u);
  EXPECT_EQ(text.entries(), 3u);
  const auto misses = text.stats().misses;
  text.get("a", 20);
  EXPECT_EQ(text.stats().misses, misses);  // still cached
  text.get("a", 24);
  EXPECT_EQ(text.stats().misses, misses + 1);  // was evicted

  // Empty text is nothing to draw and nothing to cache.
  EXPECT_EQ(text.get("", 20), nullptr);
}

TEST_F(TextCacheTest, MissingFontLogsOnceAndDrawsNothing) {
  TextCache::Options opts;
  opts.regularFont = "/nonexistent/Font.ttf";
  opts.boldFont = "/nonexistent/Font-Bold.ttf";
  TextCache text(canvas->renderer(), &log, opts);
  for (int i = 0; i < 5; ++i) text.draw(*canvas, "hello", {10, 10}, TextStyle{});
  EXPECT_EQ(text.measure("hello", 20).x, 0);
  EXPECT_FALSE(text.available());
  EXPECT_TRUE(litBox().empty());
  auto lines = log.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/nonexistent/Font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace ke

namespace ke {
namespace {

TEST(TextBounds, RunawayTextIsCutAtACharacterBoundaryBeforeTheFontEngine) {
  auto canvas = Canvas::createHeadless(320, 120, nullptr);
  ASSERT_TRUE(canvas);
  Log log;
  log.echo = false;
  TextCache text(canvas->renderer(), &log);
  // 10 MiB on one line overflowed the font engine's stack; wrapped, 20,000 characters took seconds.
  const std::string huge(10u << 20, 'W');
  const TextCache::Entry* e = text.get(huge, 20);
  ASSERT_NE(e, nullptr);
  const TextCache::Entry* cut = text.get(huge.substr(0, TextCache::kMaxTextBytes), 20);
  EXPECT_EQ(e, cut);  // the same cached entry: what is drawn is the first kMaxTextBytes
  EXPECT_EQ(text.measure(huge, 20).x, text.measure(huge.substr(0, TextCache::kMaxTextBytes), 20).x);
  ASSERT_NE(text.get(std::string(20000, 'w') + " word", 20, false, HAlign::Left, 300), nullptr);

  // A two-byte character straddling the limit is dropped whole, never split.
  std::string accents = std::string(TextCache::kMaxTextBytes - 1, 'a') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(TextCache::bounded(accents).size(), TextCache::kMaxTextBytes - 1);
  EXPECT_EQ(TextCache::bounded("short"), "short");
}

}  // namespace
}  // namespace ke
