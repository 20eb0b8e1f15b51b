#include "engine/ui/ui_text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/canvas.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/text_cache.hpp"

namespace ke {

void parseTextAlignment(std::string_view text, uint8_t& h, uint8_t& v) {
  std::string t(text);
  for (char& ch : t) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  h = 1;
  v = 1;
  if (t.find("left") != std::string::npos) h = 0;
  else if (t.find("right") != std::string::npos) h = 2;
  if (t.find("top") != std::string::npos || t.find("upper") != std::string::npos) v = 0;
  else if (t.find("bottom") != std::string::npos || t.find("lower") != std::string::npos) v = 2;
}

std::string UIText::validate() const {
  if (text.size() > TextCache::kMaxTextBytes)
    return "\"text\" holds " + std::to_string(text.size()) + " bytes; a Text shows at most " +
           std::to_string(TextCache::kMaxTextBytes);
  return {};
}

int UIText::drawnSize(TextCache& cache, const RectF& r, float scale) {
  const int px = std::max(1, int(std::lround(float(fontSize) * scale)));
  if (!shrinkToFit || r.w <= 0 || r.h <= 0 || text.empty()) return px;
  // Measured once per text, size and box: a timer changes its text every frame but its box seldom.
  if (text != fittedText_ || px != fittedFrom_ || bold != fittedBold_ || r.w != fittedW_ || r.h != fittedH_) {
    fittedText_ = text;
    fittedFrom_ = px;
    fittedBold_ = bold;
    fittedW_ = r.w;
    fittedH_ = r.h;
    fittedPx_ = px;
    const Vec2 m = cache.measure(text, px, bold);
    float k = 1;
    if (m.x > r.w) k = std::min(k, r.w / m.x);
    if (m.y > r.h) k = std::min(k, r.h / m.y);
    // Glyph widths do not scale exactly with the size: step down until it fits.
    for (int p = int(std::floor(float(px) * k)); p >= 1; --p) {
      fittedPx_ = p;
      const Vec2 n = cache.measure(text, p, bold);
      if (n.x <= r.w + 0.5f && n.y <= r.h + 0.5f) break;
    }
  }
  return fittedPx_;
}

void UIText::drawUI(UIDrawContext& ctx) {
  if (text.empty()) {
    // Set later (an objective, a dialogue line): the load's unseen frame readies its font and glyphs.
    if (ctx.dc.canvas.warming()) {
      ctx.dc.text.warmGlyphs(std::max(1, int(std::lround(float(fontSize) * ctx.scale))), bold);
      if (!expected.empty()) {
        text.swap(expected);
        drawUI(ctx);  // onto the unseen frame: only the picture of the line stays
        text.swap(expected);
      }
    }
    return;
  }
  const Color col = tinted(color, ctx.tint);
  if (col.a <= 0) return;
  if (alignment != alignFor_) {
    alignFor_ = alignment;
    parseTextAlignment(alignment, h_, v_);
  }
  const RectF& r = ctx.rect;
  const int px = drawnSize(ctx.dc.text, r, ctx.scale);
  const Vec2 anchor{h_ == 0 ? r.x : (h_ == 1 ? r.x + r.w * 0.5f : r.right()),
                    v_ == 0 ? r.y : (v_ == 1 ? r.y + r.h * 0.5f : r.bottom())};
  TextStyle st;
  st.size = px;
  st.bold = bold;
  st.color = col;
  st.h = h_ == 0 ? HAlign::Left : (h_ == 1 ? HAlign::Centre : HAlign::Right);
  st.v = v_ == 0 ? VAlign::Top : (v_ == 1 ? VAlign::Middle : VAlign::Bottom);
  st.shadow = shadow * ctx.scale;
  // A line being typed that fits on one line: its letters are cut from the whole line's picture.
  if (!typedLine.empty() && !shrinkToFit && st.h == HAlign::Left && typedLine.size() >= text.size() &&
      typedLine.compare(0, text.size(), text) == 0) {
    if (px != typedPx_ || bold != typedBold_ || typedLine != typedMeasured_) {
      typedMeasured_ = typedLine;
      typedPx_ = px;
      typedBold_ = bold;
      typedWidth_ = ctx.dc.text.measure(typedLine, px, bold).x;
    }
    const bool fits = !wrap || r.w <= 0 || typedWidth_ <= r.w + 0.5f;
    if (fits && ctx.dc.text.drawTyped(ctx.dc.canvas, typedLine, text.size(), anchor, st)) return;
  }
  if (wrap && !shrinkToFit && r.w > 0) {
    if (px != measuredPx_ || bold != measuredBold_ || text != measuredText_) {
      measuredText_ = text;
      measuredPx_ = px;
      measuredBold_ = bold;
      measuredWidth_ = ctx.dc.text.measure(text, px, bold).x;
    }
    if (measuredWidth_ > r.w + 0.5f) st.wrapWidth = int(r.w);
  }
  ctx.dc.text.draw(ctx.dc.canvas, text, anchor, st);
}

}  // namespace ke
