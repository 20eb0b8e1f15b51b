/*
 * Fades the strength Glitch with timed sequences and draws the distorted picture from it. Each
 * apply goes through prepare, which either advances the effect's clock and fills the material or
 * reports that a plain copy is enough; the same clock and strength then shape look_ for the draw.
 */
#include "camera/GlitchEffect.hpp"

#include "camera/camera_rules.hpp"
#include "engine/engine.hpp"
#include "engine/render/canvas.hpp"

namespace kestrel {

void GlitchEffect::awake() {
  kTimeX_ = ke::intern("_TimeX");
  kGlitch_ = ke::intern("_Glitch");
  kResolution_ = ke::intern("_ScreenResolution");
}

// The name is compared once, here, so changing SCShader later has no effect.
void GlitchEffect::start() { shaderFound_ = SCShader == kShaderName; }

void GlitchEffect::startGlitch() {
  if (!removed()) startSequence(IstartGlitch(kStartStrength));
}

void GlitchEffect::stopGlitch() {
  if (!removed()) startSequence(IendGlitch());
}

ke::Sequence GlitchEffect::IstartGlitch(float target) {
  for (int k = 0; k < 10; ++k) {
    Glitch = camrules::glitchFadeIn(target, k);
    co_await ke::seconds(kFadeStep);
  }
  // Lands on the exact target after the ten steps.
  Glitch = target;
}

ke::Sequence GlitchEffect::IendGlitch() {
  // Kept aside because the loop overwrites Glitch, while each step is worked out from the starting
  // strength.
  const float g0 = Glitch;
  for (int k = 0; k < 10; ++k) {
    Glitch = camrules::glitchFadeOut(g0, k);
    co_await ke::seconds(kFadeStep);
  }
  Glitch = 0;
}

// The clock stands still while the strength is zero and resumes from there.
bool GlitchEffect::prepare(float dt, int w, int h) {
  if (!shaderFound_ || Glitch == 0) return false;
  TimeX_ = camrules::advanceTimeX(TimeX_, dt);
  material.setFloat(kTimeX_, TimeX_);
  material.setFloat(kGlitch_, Glitch);
  material.setVector(kResolution_, {float(w), float(h), 0, 0});
  return true;
}

void GlitchEffect::apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget*) {
  if (!prepare(engine().time().deltaTime(), src.width(), src.height())) {
    looks::drawCopy(canvas, src.texture(), src.width(), src.height());
    return;
  }
  looks::glitchLook(TimeX_, Glitch, look_);
  looks::drawGlitch(canvas, src.texture(), src.width(), src.height(), look_);
}

}  // namespace kestrel
