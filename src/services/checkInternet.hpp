#pragma once
// A guard for buttons that need the internet: `but` is pressable exactly when the phone is reachable (checked when
// enabled and, with `rec`, every second of game time). On the ad-removal offer (`ads`), "Admob" = 1 makes it read
// "Thank You." and keeps the button closed, polling or not.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"

namespace kestrel {

class checkInternet : public ke::Component {
  KE_COMPONENT(checkInternet, ke::Component)
 public:
  ke::Ref<ke::UIButton> but;  // may be absent
  ke::Ref<ke::UIText> txt;
  bool ads = false;
  bool rec = true;

  static void schema(ke::Schema& s) { KE_FIELDS(s, but, txt, ads, rec); }

  void onEnable() override;

 private:
  bool bought() const;
  void guard();
  ke::Sequence poll();
};

}  // namespace kestrel
