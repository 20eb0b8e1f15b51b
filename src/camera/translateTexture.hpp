#pragma once
// Scrolls the main texture of the renderer on its object sideways, on game time (it stops while the game is paused).
#include "engine/schema.hpp"

namespace ke { class Renderer2D; }

namespace kestrel {

class translateTexture : public ke::Component {
  KE_COMPONENT(translateTexture, ke::Component)
 public:
  float scrollSpeed = 0.5f;  // texture offset units per second
  static void schema(ke::Schema& s) { KE_FIELDS(s, scrollSpeed); }
  void start() override;
  void update() override;

 private:
  ke::Renderer2D* rend_ = nullptr;
  ke::Symbol mainTex_ = 0;
};

}  // namespace kestrel
