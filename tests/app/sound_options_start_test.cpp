// The saved sound options hold from a run's first frame, whatever scene it starts in: a level started on its own
// plays no music when the music option is off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "build_paths.hpp"
#include "app/game_setup.hpp"
#include "core/prefs_store.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/engine.hpp"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

TEST(SoundOptionsAtStart, TheSavedOptionsMuteTheirMixersBeforeAnySceneLoads) {
  const fs::path data = fs::temp_directory_path() / ("kestrel-soundopts-" + std::to_string(::getpid()));
  fs::remove_all(data);
  ke::EngineConfig cfg;
  cfg.assetsDir = KESTREL_ASSETS;
  cfg.dataDir = data;
  cfg.headless = true;
  cfg.echoLog = false;
  struct Case {
    int sfx, music;
  } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}};  // 2 counts as not set
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sfx) + "/" + std::to_string(c.music));
    {
      auto e = makeEngine(cfg);
      e->store().setInt(std::string(keys::sfx), c.sfx);
      e->store().setInt(std::string(keys::music), c.music);
    }
    auto e = makeEngine(cfg);
    auto* audio = e->module<ke::AudioModule>();
    EXPECT_EQ(audio->mixer("sfx").gain(), c.sfx == 1 ? 0.0f : 1.0f);
    EXPECT_EQ(audio->mixer("music").gain(), c.music == 1 ? 0.0f : 1.0f);
  }
  fs::remove_all(data);
}

}  // namespace
