#pragma once
// "Slider": a horizontal track with a fill and a knob; a touch on it drags the value.
#include <vector>

#include "engine/message_call.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace ke {

class UISlider : public UIGraphic {
  KE_COMPONENT(UISlider, UIGraphic, "Slider")
 public:
  float value = 0, minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Color fillColor{0.0f, 0.9f, 1.0f, 1};
  Color backgroundColor{0.08f, 0.1f, 0.22f, 1};
  Color handleColor{1, 1, 1, 1};
  std::vector<MessageCall> onValueChanged;

  static void schema(Schema& s) {
    KE_FIELDS(s, value, minValue, maxValue, wholeNumbers, interactable, fillColor, backgroundColor, handleColor,
        onValueChanged)
        .method("setValue", &UISlider::setValue);
  }
  // Clamped (and rounded with wholeNumbers); calls onValueChanged when the value changes.
  void setValue(float v);
  float normalizedValue() const;

  void drawUI(UIDrawContext& ctx) override;
  void update() override;

 private:
  int finger_ = -1;
};

}  // namespace ke
