#pragma once
// Our full-screen effects on a camera. Each removes itself on "DestroyPostProcess", which the level sends to its camera
// in the reduced-quality setting. Without a way to take a component off its object, removal disables the effect for
// good: it no longer draws and no longer answers its own messages.
#include "engine/render/post_effect.hpp"

namespace kestrel {

class ScreenEffect : public ke::PostEffect {
  KE_COMPONENT(ScreenEffect, ke::PostEffect)
 public:
  static void schema(ke::Schema& s) { s.method("DestroyPostProcess", &ScreenEffect::DestroyPostProcess); }
  void DestroyPostProcess();
  bool removed() const { return removed_; }
  void onEnable() override;

 private:
  bool removed_ = false;
};

}  // namespace kestrel
