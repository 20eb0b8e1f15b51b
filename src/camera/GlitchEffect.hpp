#pragma once
// The glitch screen effect: displaced horizontal strips, split colour channels and noise, with a strength `Glitch`
// that the scene fades in (startGlitch) and out (stopGlitch).
#include <string>

#include "camera/ScreenEffect.hpp"
#include "camera/post_looks.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class GlitchEffect : public ScreenEffect {
  KE_COMPONENT(GlitchEffect, ScreenEffect)
 public:
  static constexpr float kFadeStep = 0.07f;  // ten steps: 0.7 s either way
  static constexpr float kStartStrength = 0.6f;
  static constexpr const char* kShaderName = "Kestrel/Glitch";

  float Glitch = 0;
  std::string SCShader = kShaderName;  // the look, by name; an unknown name leaves the picture unchanged

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, Glitch, SCShader)
        .method("startGlitch", &GlitchEffect::startGlitch).method("stopGlitch", &GlitchEffect::stopGlitch);
  }

  void awake() override;
  void start() override;
  void startGlitch();
  void stopGlitch();
  void apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget* dst) override;
  // At zero strength (most of a story level) the pass would copy the picture unchanged.
  bool changesPicture() const override { return shaderFound_ && Glitch != 0; }

  // The per-frame part of the pass: advances the clock and fills the material. False: copy the picture unchanged.
  bool prepare(float dt, int w, int h);
  float timeX() const { return TimeX_; }
  bool shaderFound() const { return shaderFound_; }

 private:
  ke::Sequence IstartGlitch(float target);
  ke::Sequence IendGlitch();

  float TimeX_ = 1;
  bool shaderFound_ = false;
  ke::Symbol kTimeX_ = 0, kGlitch_ = 0, kResolution_ = 0;
  looks::GlitchLook look_;
};

}  // namespace kestrel
