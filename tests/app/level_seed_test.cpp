// A level draws the same random numbers however the player came to it; the menus draw on from where they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/game_setup.hpp"
#include "build_paths.hpp"

namespace {

namespace fs = std::filesystem;

struct Seeded {
  fs::path dir = fs::temp_directory_path() / ("kestrel-seed-" + std::to_string(::getpid()));
  std::unique_ptr<ke::Engine> e;
  Seeded() {
    fs::remove_all(dir);
    ke::EngineConfig cfg;
    cfg.assetsDir = KESTREL_ASSETS;
    cfg.dataDir = dir;
    cfg.echoLog = false;
    cfg.seed = 7;
    e = kestrel::makeEngine(cfg);
  }
  ~Seeded() {
    e.reset();
    fs::remove_all(dir);
  }
  // The first draw in the scene, after `burn` draws made before it loads.
  uint32_t firstDrawIn(const std::string& scene, int burn) {
    for (int i = 0; i < burn; ++i) e->random().next();
    EXPECT_TRUE(e->loadSceneNow(scene)) << scene;
    return e->random().next();
  }
};

TEST(LevelSeed, ALevelStartsItsDrawsFromTheSeedWhateverCameBefore) {
  Seeded run;
  ke::Random fresh(7);
  const uint32_t first = fresh.next();
  EXPECT_EQ(run.firstDrawIn("2", 0), first);
  // A menu is not a level: it goes on drawing where the run stood (the shop's lottery must not start over).
  const uint32_t inMenu = run.firstDrawIn("LevelSelector", 13);
  EXPECT_NE(inMenu, first);
  EXPECT_EQ(run.firstDrawIn("3", 5), first) << "draws made in the selector and the level before do not carry over";
}

}  // namespace
