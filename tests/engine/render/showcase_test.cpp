// The presentation fixture: every kind of drawable and UI element in one scene, saved as a picture to judge.
#include "test_paths.hpp"
#include <gtest/gtest.h>

#include "render_fixture.hpp"

namespace ke {
namespace {

TEST(Showcase, RendersTheFixtureSceneWithoutComplaint) {
  test::RenderFixture f;
  f.addSceneFile(std::string(KESTREL_TEST_DATA) + "/engine/render/fixtures/showcase.json", "showcase");
  Engine& e = f.boot();
  ASSERT_TRUE(f.load("showcase")) << (e.log().all().empty() ? "" : e.log().all().back());
  f.frames(40);
  for (const std::string& line : e.log().all()) ADD_FAILURE() << line;
  EXPECT_GE(f.render().stats().drawables, 18);
  EXPECT_GE(f.render().stats().uiElements, 10);
  std::string err;
  ASSERT_TRUE(f.render().screenshot(::testing::TempDir() + "kestrel-render-showcase.png", &err)) << err;
}

}  // namespace
}  // namespace ke
