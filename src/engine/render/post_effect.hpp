#pragma once
// Full-screen passes on a camera's object. When any enabled PostEffect sits on the rendering camera (and the
// platform's quality level is 0), the world is drawn into a render target and each effect draws it onward.
#include "engine/render/material.hpp"
#include "engine/schema.hpp"

namespace ke {

class Canvas;
class RenderTarget;

class PostEffect : public Component {
  KE_COMPONENT(PostEffect, Component)
 public:
  Material material;

  // Draws `src` onto the canvas's current output: `dst` (null: the screen), already bound and cleared to black.
  // The output has the size of `src`. Must leave the canvas transform and blend as it found them.
  virtual void apply(Canvas& canvas, RenderTarget& src, RenderTarget* dst) = 0;
  // False when apply() would copy the picture unchanged this frame (an effect at zero strength): the frame then
  // skips the pass, and with it the copy of the whole screen into a target and back.
  virtual bool changesPicture() const { return true; }
};

}  // namespace ke
