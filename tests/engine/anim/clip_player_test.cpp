#include "engine/anim/clip_player.hpp"

#include <gtest/gtest.h>

#include "anim_test_engine.hpp"

namespace ke {
namespace {

TEST(ClipPlayer, PlaysClipsByNameOnceOrLooping) {
  testing::FixtureEngine e("engine/anim/fixture");
  ASSERT_TRUE(e->loadSceneNow("AnimClipPlayer"));
  GameObject* boss = e->world().find("boss");
  auto* player = boss->get<ClipPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->type().name, "Animation");
  EXPECT_TRUE(player->isPlaying("idle"));
  e.run(6, 0.25);  // loops: 1.5 s is half way round again
  EXPECT_NEAR(boss->findChild("Ring")->localRotation().zDegrees(), 45.0f, 1e-3f);
  EXPECT_TRUE(player->isPlaying("idle"));

  ASSERT_TRUE(player->play("damage"));
  e.run(1, 0.25);
  EXPECT_TRUE(player->isPlaying("damage"));
  EXPECT_FLOAT_EQ(boss->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(boss->localScale().y, 1.5f);
  e.run(1, 0.25);
  EXPECT_FALSE(player->isPlaying());  // played once to its end
  EXPECT_FLOAT_EQ(boss->localScale().x, 1.0f);
  EXPECT_EQ(e.marks, (std::vector<std::string>{"hurt@8"}));

  // Asking again restarts it; an unknown name changes nothing.
  e->sendMessage(*boss, "play", true);  // wrong arity: logged, not played
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->play("nope"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->play("damage"));
  e.run(1, 0.25);
  EXPECT_FLOAT_EQ(boss->localScale().x, 1.5f);
}

}  // namespace
}  // namespace ke
