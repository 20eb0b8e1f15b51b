#pragma once
// One quiet headless engine on the game's own assets (so templates resolve) and a throw-away store, shared by
// every input of a fuzz run.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game_setup.hpp"
#include "build_paths.hpp"

namespace fuzz {

inline ke::Engine& engine() {
  static std::unique_ptr<ke::Engine> e = [] {
    ke::EngineConfig cfg;
    cfg.assetsDir = KESTREL_ASSETS;
    cfg.dataDir = std::filesystem::temp_directory_path() / ("kestrel-fuzz-" + std::to_string(::getpid()));
    cfg.headless = true;
    cfg.echoLog = false;
    auto made = kestrel::makeEngine(cfg);
    made->setRendering(false);
    return made;
  }();
  return *e;
}

}  // namespace fuzz
