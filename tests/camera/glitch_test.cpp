/*
 * Follows the camera's glitch effect from message to material: startGlitch and stopGlitch step its
 * strength over game time, and prepare decides from that strength whether the effect is applied.
 * The fixture puts the effect on a tagged camera, and the tests advance the engine by hand in
 * short, equal frames. Other tests cover removal of the effects by DestroyPostProcess and call the
 * look function directly on plain structs.
 */
#include "camera/GlitchEffect.hpp"

#include "camera/BloomEffect.hpp"
#include "camera/ColorAdjustEffect.hpp"
#include "camera/GlowEffect.hpp"
#include "camera/noPostProcess.hpp"
#include "camera_fixture.hpp"
#include "engine/render/camera.hpp"

namespace {

struct GlitchTest : kestrel::testing::EngineFixture {
  ke::GameObject* cam = nullptr;
  kestrel::GlitchEffect* fx = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    cam = e->world().createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<ke::Camera>();
    fx = cam->addComponent<kestrel::GlitchEffect>();
  }
  // 0.07 s fade steps on 10 ms frames, so each step lands on a known frame.
  void tick(int n = 1) {
    // The engine takes the frame length in nanoseconds, so 10,000,000 is 10 ms and tick(7) spans
    // one fade step.
    for (int i = 0; i < n; ++i) e->frame(10000000);
  }
};

}  // namespace

TEST_F(GlitchTest, StopGlitchStepsDownOverSevenTenths) {
  fx->Glitch = 0.6f;
  e->sendMessage(*cam, "stopGlitch", true);
  EXPECT_FLOAT_EQ(fx->Glitch, 0.6f);
  // Step k leaves 0.6 * (1 - k / 10): 0.54 after the first step, 0.06 after the ninth.
  for (int k = 1; k < 10; ++k) {
    tick(7);
    EXPECT_NEAR(fx->Glitch, 0.6f - 0.06f * float(k), 1e-5f) << "after step " << k;
  }
  EXPECT_NEAR(fx->Glitch, 0.06f, 1e-5f);
  tick(7);
  // The tenth step lands on exactly 0, which matters because prepare skips the effect only at zero
  // strength.
  EXPECT_EQ(fx->Glitch, 0.0f);
  tick(20);
  EXPECT_EQ(fx->Glitch, 0.0f);
}

TEST_F(GlitchTest, StartGlitchRisesToSixTenthsAndHoldsWhilePaused) {
  e->sendMessage(*cam, "startGlitch", true);
  EXPECT_EQ(fx->Glitch, 0.0f);
  tick(7 * 5);
  EXPECT_NEAR(fx->Glitch, 0.3f, 1e-5f);
  e->time().timeScale = 0;
  // Half a second would be enough for the five remaining steps if the fade ignored the time scale.
  tick(50);
  EXPECT_NEAR(fx->Glitch, 0.3f, 1e-5f);
  e->time().timeScale = 1;
  tick(7 * 5);
  EXPECT_FLOAT_EQ(fx->Glitch, 0.6f);
}

TEST_F(GlitchTest, ZeroStrengthPassesThroughAndHoldsTheClock) {
  tick();  // first frame finds the look
  ASSERT_TRUE(fx->shaderFound());
  // Returning false must also leave the clock at its starting 1, so the next call reaches 1.5 and
  // not 2.
  EXPECT_FALSE(fx->prepare(0.5f, 640, 360));
  EXPECT_FLOAT_EQ(fx->timeX(), 1);
  fx->Glitch = 0.4f;
  EXPECT_TRUE(fx->prepare(0.5f, 640, 360));
  EXPECT_FLOAT_EQ(fx->timeX(), 1.5f);
  EXPECT_FLOAT_EQ(fx->material.getFloat("_TimeX"), 1.5f);
  EXPECT_FLOAT_EQ(fx->material.getFloat("_Glitch"), 0.4f);
  EXPECT_EQ(fx->material.getVector("_ScreenResolution"), (ke::Float4{640, 360, 0, 0}));
  // An unknown look leaves the picture unchanged.
  auto* other = e->world().createObject("other")->addComponent<kestrel::GlitchEffect>();
  other->SCShader = "Missing/Shader";
  other->Glitch = 0.5f;
  // The first frame is when an effect looks up its shader, so the false below comes from the
  // unknown name, not from calling too early.
  tick();
  EXPECT_FALSE(other->prepare(0.1f, 640, 360));
}

TEST_F(GlitchTest, ReducedQualityRemovesEveryEffect) {
  auto* bloom = cam->addComponent<kestrel::BloomEffect>();
  auto* glow = cam->addComponent<kestrel::GlowEffect>();
  auto* adjust = cam->addComponent<kestrel::ColorAdjustEffect>();
  tick();
  // What the level does at its start in the reduced-quality setting.
  EXPECT_TRUE(e->sendMessage(*cam, "DestroyPostProcess", true));
  std::vector<ke::PostEffect*> live;
  // The isA check is what makes the static_cast valid.
  for (auto& c : cam->components())
    if (c->type().isA(ke::typeOf<ke::PostEffect>()) && c->isActiveAndEnabled()) live.push_back(static_cast<ke::PostEffect*>(c.get()));
  EXPECT_TRUE(live.empty());
  EXPECT_TRUE(fx->removed() && bloom->removed() && glow->removed() && adjust->removed());
  // A removed glitch no longer answers its messages, and re-enabling does not bring it back.
  e->sendMessage(*cam, "startGlitch", false);
  // One second outlasts the 0.7 s of a full rise, so a fade still running would show.
  tick(100);
  EXPECT_EQ(fx->Glitch, 0.0f);
  fx->setEnabled(true);
  EXPECT_FALSE(fx->enabled());
}

TEST_F(GlitchTest, GlitchLookTearsOnlyWhenStrong) {
  kestrel::looks::GlitchLook calm, wild;
  kestrel::looks::glitchLook(3.0f, 0.0f, calm);
  for (auto& s : calm.strips) EXPECT_EQ(s.shift, 0.0f);
  EXPECT_EQ(calm.split, 0.0f);
  EXPECT_EQ(calm.noiseCount, 0);
  EXPECT_FLOAT_EQ(calm.strips.front().y0, 0);
  EXPECT_FLOAT_EQ(calm.strips.back().y1, 1);
  kestrel::looks::glitchLook(3.0f, 1.0f, wild);
  int torn = 0;
  // The comparison adds 1 for each shifted strip.
  for (auto& s : wild.strips) torn += s.shift != 0;
  EXPECT_GT(torn, kestrel::looks::GlitchLook::kStrips / 2);
  EXPECT_GT(wild.split, 0);
  EXPECT_EQ(wild.noiseCount, kestrel::looks::GlitchLook::kMaxNoise);
  // Same clock, same picture.
  kestrel::looks::GlitchLook again;
  kestrel::looks::glitchLook(3.0f, 1.0f, again);
  EXPECT_EQ(again.strips[3].shift, wild.strips[3].shift);
}
