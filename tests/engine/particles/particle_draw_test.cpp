#include <gtest/gtest.h>

#include "../render/render_fixture.hpp"
#include "engine/particles/particle_system.hpp"

namespace ke {
namespace {

int green(uint32_t p) { return int((p >> 8) & 0xff); }
int red(uint32_t p) { return int((p >> 16) & 0xff); }

// One still green particle at the origin, seen by a camera 5 units high on a 320 x 180 screen.
std::string cloud(const char* look) {
  return std::string(R"({"format":1, "objects":[
    {"name":"cam", "tag":"MainCamera", "position":[0,0,-10], "components":[
      {"type":"Camera", "orthographicSize":5, "backgroundColor":[0,0,0,1]}]},
    {"name":"fx", "components":[
      {"type":"ParticleSystem", "emissionRate":0, "bursts":[{"time":0, "count":1}], "startSpeed":0.01,
       "startLifetime":10, "startSize":0.6, "shape":"point", "startColor":[0.1,1,0.2,1], "endColor":[0.1,1,0.2,1],
       "look":")") + look + R"("}]}]})";
}

TEST(ParticleDraw, EachLookLightsThePixelsWhereTheParticlesAre) {
  for (const char* look : {"glow", "dot", "streak"}) {
    SCOPED_TRACE(look);
    test::RenderFixture f(320, 180);
    f.addScene("Cloud", cloud(look));
    f.boot();
    ASSERT_TRUE(f.load("Cloud"));
    f.frames(2);
    ASSERT_EQ(f.engine().world().find("fx")->get<ParticleSystem>()->particleCount(), 1);
    uint32_t centre = f.pixel(160, 90);
    EXPECT_GT(green(centre), 120);
    EXPECT_GT(green(centre), red(centre));
    EXPECT_EQ(green(f.pixel(20, 20)), 0);  // far from it: the background
  }
}

TEST(ParticleDraw, TheRendererColourTintsEveryParticle) {
  test::RenderFixture f(320, 180);
  f.addScene("Cloud", cloud("glow"));
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("Cloud"));
  auto* ps = e.world().find("fx")->get<ParticleSystem>();
  ps->color = {1, 1, 1, 0};  // the renderer colour tints every particle: fully transparent draws nothing
  f.frames(2);
  EXPECT_EQ(green(f.pixel(160, 90)), 0);
}

}  // namespace
}  // namespace ke
