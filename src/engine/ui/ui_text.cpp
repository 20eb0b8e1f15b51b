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

void UIText::drawUI(UIDrawContext& ctx) {
  if (text.empty()) return;
  const Color col = tinted(color, ctx.tint);
  if (col.a <= 0) return;
  if (alignment != alignFor_) {
    alignFor_ = alignment;
    parseTextAlignment(alignment, h_, v_);
  }
  const RectF& r = ctx.rect;
  const int px = std::max(1, int(std::lround(float(fontSize) * ctx.scale)));
  const Vec2 anchor{h_ == 0 ? r.x : (h_ == 1 ? r.x + r.w * 0.5f : r.right()),
                    v_ == 0 ? r.y : (v_ == 1 ? r.y + r.h * 0.5f : r.bottom())};
  TextStyle st;
  st.size = px;
  st.bold = bold;
  st.color = col;
  st.h = h_ == 0 ? HAlign::Left : (h_ == 1 ? HAlign::Centre : HAlign::Right);
  st.v = v_ == 0 ? VAlign::Top : (v_ == 1 ? VAlign::Middle : VAlign::Bottom);
  st.shadow = shadow * ctx.scale;
  if (wrap && r.w > 0) {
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
