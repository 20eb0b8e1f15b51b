// The staging section of the hazard gallery loads clean and builds its generated pieces.
#include <gtest/gtest.h>

#include "support/game_fixture.hpp"

TEST(GalleryStage, LoadsCleanAndBuildsItsPieces) {
  kestrel::test::GameFixture g;
  ke::Engine& e = g.boot();
  ASSERT_TRUE(g.load("HazardGallery")) << g.logText();
  // The child counts below are of pieces made at run time, so the scene runs before they are read.
  g.seconds(3);
  auto* w = &e.world();
  ASSERT_NE(w->findPath("AsteroidField"), nullptr);
  EXPECT_EQ(w->findPath("AsteroidField")->childCount(), 16);
  EXPECT_EQ(w->findPath("AsteroidStream")->childCount(), 5);
  for (const char* wall : {"FloorWall", "CeilingWall"}) {
    SCOPED_TRACE(wall);
    EXPECT_FALSE(w->findPath(wall)->activeSelf());  // built once, then off
    EXPECT_EQ(w->findPath(std::string(wall) + "Pieces")->childCount(), 24);
  }
  int deadly = 0;
  // Each comparison adds 1 or 0, so the sum is the number of deadly pieces: 9 to 15 inclusive
  // makes 7.
  for (ke::GameObject* p : w->findPath("FloorWallPieces")->children()) deadly += p->tag == "Death";
  EXPECT_EQ(deadly, 7);  // indices 9 to 15
  // A log line of whatever level fails if it contains one of these names; "Wall" also catches
  // FloorWall and CeilingWall.
  for (const char* name : {"Blob", "Trap", "Gate", "SparkJet", "Strike", "Crate", "Asteroid", "Stream", "Wall"})
    for (const std::string& line : e.log().all())
      EXPECT_EQ(line.find(name), std::string::npos) << line;
}
