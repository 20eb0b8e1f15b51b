#pragma once
// The executable's entry: command line, then headless (driver) or window mode.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace kestrel {

struct AppOptions {
  bool headless = false;
  bool help = false;
  bool quiet = false;                  // no log echo on stderr
  std::string script;                  // headless: a file, or "-" for stdin
  std::filesystem::path dataDir;       // empty: the user's data directory
  std::filesystem::path assetsDir;     // empty: $KESTREL_ASSETS, else the build's assets
  uint64_t seed = 1;
  int fps = 60;
  int width = 1280, height = 720;
  std::string scene;                   // empty: the first scene of the build list
  bool checkLevels = false;            // --check-levels: replay the levels' proofs
  std::vector<std::string> levels;     // --check-levels: only these levels
  bool checkAssets = false;            // --check-assets: every scene and template loads cleanly
  bool strictMissing = false;          // --strict-missing: with --check-assets, a scene of the build list with no file fails
  bool dumpSchema = false;             // --dump-schema: the component types as JSON on standard output
  std::filesystem::path writeIcon;     // --write-icon FILE: the game's icon as a PNG (the install uses it)
};

// False with a message naming the bad argument.
bool parseArgs(int argc, char** argv, AppOptions& out, std::string& error);
const char* usageText();

int runApp(int argc, char** argv);
int runHeadless(const AppOptions& o);
// Window mode; with no display it says so and makes a short headless run ending in a screenshot.
int runWindow(const AppOptions& o);

// Resolved directories and the scene to start with. Assets: --assets, $KESTREL_ASSETS, an installed copy beside the
// executable (PREFIX/share/kestrel/assets for PREFIX/bin/kestrel), else the source tree's.
std::filesystem::path assetsDirFor(const AppOptions& o);
// The installed assets for an executable at `exe`, or empty when there are none.
std::filesystem::path installedAssetsFor(const std::filesystem::path& exe);
std::filesystem::path dataDirFor(const AppOptions& o);
// The engine settings these options ask for.
ke::EngineConfig configFor(const AppOptions& o, bool headless);

}  // namespace kestrel
