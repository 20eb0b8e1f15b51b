#include "engine/ui/ui_button.hpp"

#include "engine/engine.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_rect.hpp"

namespace ke {

std::string UIButton::validateBindings() const {
  for (size_t i = 0; i < onClick.size(); ++i) {
    const GameObject* target = onClick[i].target.get();
    if (!target) target = &gameObject();
    if (std::string why = bindingProblem(*target, onClick[i].method, onClick[i].args); !why.empty())
      return "onClick/" + std::to_string(i) + ": " + why;
  }
  return {};
}

Color UIButton::stateTint() const {
  if (!interactable) return disabledTint;
  return held_ ? pressedTint : Color{1, 1, 1, 1};
}

void UIButton::press() {
  if (!interactable) return;
  ++clicks_;
  for (const MessageCall& call : onClick) call.invoke(engine(), gameObject());
}

// On the button and not covered: the topmost element laid out there last frame is the button or inside it, and not
// inside a nested button.
bool UIButton::hit(Vec2 screenPx) const {
  Engine& e = engine();
  if (RenderModule* m = e.module<RenderModule>()) {
    if (m->layouts() > 0) {
      GameObject* top = m->uiTopAt(screenPx);
      if (!top || !(top == &gameObject() || top->isDescendantOf(&gameObject()))) return false;
      // A button inside this one takes the touch for itself.
      for (GameObject* o = top; o && o != &gameObject(); o = o->parent())
        if (auto* b = o->get<UIButton>(); b && b->interactable && b->enabled()) return false;
      return true;
    }
  }
  // No frame laid out yet: test the button's own rectangle.
  const Screen& s = e.screen();
  RectF r;
  if (!uiCanvasRect(gameObject(), s.width, s.height, r)) return false;
  const float x = screenPx.x, y = float(s.height) - screenPx.y;
  return x >= r.x && x <= r.right() && y >= r.y && y <= r.bottom();
}

void UIButton::update() {
  const Input& in = engine().input();
  bool fingerSeen = false;
  for (const Touch& t : in.touches()) {
    if (t.phase == TouchPhase::Began && finger_ < 0 && !mouse_ && hit(t.position)) finger_ = t.fingerId;
    if (t.fingerId != finger_) continue;
    fingerSeen = true;
    if (t.phase == TouchPhase::Ended) {
      finger_ = -1;
      held_ = false;
      if (hit(t.position)) press();
    } else if (t.phase == TouchPhase::Canceled) {
      finger_ = -1;
      held_ = false;
    } else {
      held_ = interactable && hit(t.position);
    }
  }
  if (finger_ >= 0 && !fingerSeen) {  // the finger vanished without an end
    finger_ = -1;
    held_ = false;
  }
  // The pointer, for drivers that click rather than touch.
  const bool down = in.pointerDown();
  if (finger_ < 0) {
    if (down && !pointerWas_ && hit(in.pointer())) mouse_ = true;
    if (mouse_) {
      if (!down) {
        mouse_ = false;
        held_ = false;
        if (hit(in.pointer())) press();
      } else {
        held_ = interactable && hit(in.pointer());
      }
    }
  }
  pointerWas_ = down;
}

void UIButton::onDisable() {
  finger_ = -1;
  mouse_ = false;
  held_ = false;
}

}  // namespace ke
