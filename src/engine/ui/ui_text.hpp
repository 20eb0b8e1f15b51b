#pragma once
// "Text": a UI label. fontSize is in UI units (scaled with the UI); alignment places the text inside the element:
// words "left|center|right" and "top|middle|bottom" in any order ("top left", "middle center"; "UpperLeft" works too).
#include <cstdint>
#include <string>

#include "engine/ui/ui_graphic.hpp"

namespace ke {

class TextCache;

class UIText : public UIGraphic {
  KE_COMPONENT(UIText, UIGraphic, "Text")
 public:
  std::string text;
  int fontSize = 24;
  std::string alignment = "middle center";
  bool bold = false;
  float shadow = 0;  // drop shadow offset in UI units
  bool wrap = true;  // lines too wide for the element break between words
  // One line, made smaller as far as needed to fit the element (numbers that can grow long: a timer, a count).
  bool shrinkToFit = false;

  static void schema(Schema& s) {
    KE_FIELDS(s, text, fontSize, alignment, bold, shadow, wrap, shrinkToFit);
  }
  void drawUI(UIDrawContext& ctx) override;
  // The pixel size the text is drawn at in a rectangle `r` (canvas pixels) at `scale` canvas pixels per UI unit:
  // fontSize scaled, made smaller for shrinkToFit when the text is too wide or too tall.
  int drawnSize(TextCache& text, const RectF& r, float scale);
  std::string validate() const override;
  // The whole line `text` is being typed out to (a dialogue line, a letter at a time): while `text` is a beginning
  // of it, the line is laid out once and its letters revealed. Empty: none.
  std::string typedLine;
  // The text this element is about to show while it is still empty (an objective, set as its panel opens): the
  // load's unseen frame renders it, so the frame that first shows it does not. Empty: none.
  std::string expected;

 private:
  std::string alignFor_ = "\x01";
  uint8_t h_ = 1, v_ = 1;
  // Width of the text on one line, measured once per text and size.
  std::string measuredText_;
  int measuredPx_ = -1;
  bool measuredBold_ = false;
  float measuredWidth_ = 0;
  // The size shrinkToFit chose, for this text, size and box.
  std::string fittedText_;
  int fittedFrom_ = -1, fittedPx_ = 1;
  bool fittedBold_ = false;
  float fittedW_ = -1, fittedH_ = -1;
  // Width of typedLine on one line, measured once per line and size.
  std::string typedMeasured_;
  int typedPx_ = -1;
  bool typedBold_ = false;
  float typedWidth_ = 0;
};

// Parses an alignment text into horizontal (0 left, 1 centre, 2 right) and vertical (0 top, 1 middle, 2 bottom).
void parseTextAlignment(std::string_view text, uint8_t& h, uint8_t& v);

}  // namespace ke
