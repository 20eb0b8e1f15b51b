/*
 * Scrolls by setting the offset from total game time rather than adding to it each frame, so
 * uneven frame times build up no error.
 */
#include "camera/translateTexture.hpp"

#include "engine/engine.hpp"
#include "engine/render/renderer2d.hpp"

namespace kestrel {

void translateTexture::start() {
  // Stays null when the object has no renderer, and update then does nothing.
  rend_ = gameObject().get<ke::Renderer2D>();
  mainTex_ = ke::intern("_MainTex");
}

void translateTexture::update() {
  // At 3 seconds, the default speed of 0.5 gives an offset of 1.5.
  if (rend_) rend_->material.setTextureOffset(mainTex_, {engine().time().time() * scrollSpeed, 0});
}

}  // namespace kestrel
