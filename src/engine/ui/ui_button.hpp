#pragma once
// "Button": calls its onClick bindings when a touch that began on it ends on it (or the mouse clicks it).
// A button that is not interactable never calls and looks faded; a held button looks darker and pressed in. The graphics on the
// button's object and below it take the look. press() is the driver's way to click it.
#include <vector>

#include "engine/message_call.hpp"
#include "engine/schema.hpp"

namespace ke {

class UIButton : public Component {
  KE_COMPONENT(UIButton, Component, "Button")
 public:
  bool interactable = true;
  std::vector<MessageCall> onClick;
  Color pressedTint{0.72f, 0.72f, 0.72f, 1};
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.5f};
  float pressedScale = 0.95f;  // a held button is drawn this much smaller about its centre: it gives under the finger

  static void schema(Schema& s) {
    KE_FIELDS(s, interactable, onClick, pressedTint, disabledTint, pressedScale)
        .method("press", &UIButton::press);
  }

  // Clicks the button now (if interactable): every onClick binding is called in order.
  void press();
  bool held() const { return held_; }
  int clicks() const { return clicks_; }
  // The tint the button's graphics are drawn with in its current state.
  Color stateTint() const;

  void update() override;
  void onDisable() override;
  std::string validateBindings() const override;

 private:
  bool hit(Vec2 screenPx) const;
  int finger_ = -1;       // the finger that began on the button, or -1
  bool mouse_ = false;    // the pointer went down on the button
  bool pointerWas_ = false;
  bool held_ = false;
  int clicks_ = 0;
};

}  // namespace ke
