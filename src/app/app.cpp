/*
 * Turns the command line into options, builds an engine configuration from them and picks the one
 * mode to run. Control enters at runApp, which parses first and then tests help, schema dump,
 * icon, asset check and level check in that order before it falls through to the headless driver
 * or the window. Directories are resolved only when a mode asks for them, so parsing touches no
 * file. A bad command line and an unreadable script both end with exit code 2.
 */
#include "build_paths.hpp"
#include "app/app.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/asset_check.hpp"
#include "app/driver.hpp"
#include "app/level_check.hpp"
#include "app/game_setup.hpp"
#include "app/window_icon.hpp"

namespace kestrel {

const char* usageText() {
  return "usage: kestrel [--data-dir DIR] [--assets DIR] [--scene NAME] [--size WxH]\n"
         "       kestrel --headless [--data-dir DIR] [--assets DIR] [--seed N] [--fps N] [--size WxH]\n"
         "               [--scene NAME] [--quiet] --script FILE|-\n"
         "       kestrel --check-levels [--assets DIR] [LEVEL...]\n"
         "       kestrel --check-assets [--assets DIR] [--strict-missing]\n"
         "       kestrel --dump-schema\n"
         "       kestrel --write-icon FILE.png\n";
}

namespace {

// The end-pointer test refuses trailing text: "60x" parses 60 and stops at the x, so the result is
// false although `out` already holds 60. Signs, leading spaces and numbers beyond 64 bits are
// refused too.
bool parseWhole(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

bool parseArgs(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next word whatever it looks like and moves `i` past it, so a value that starts
    // with a dash is not read as an option.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    // A bare word is a level name only once --check-levels has been seen; before that it ends as
    // an unknown argument.
    if (a == "--headless") o.headless = true;
    else if (a == "--check-levels") o.checkLevels = true;
    else if (a == "--check-assets") o.checkAssets = true;
    else if (a == "--strict-missing") o.strictMissing = true;
    else if (a == "--dump-schema") o.dumpSchema = true;
    else if (o.checkLevels && !a.empty() && a[0] != '-') o.levels.push_back(a);
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) { error = "--data-dir is empty"; return false; }
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      if (v.empty()) { error = "--assets is empty"; return false; }
      o.assetsDir = v;
    } else if (a == "--write-icon") {
      if (!value(v)) return false;
      if (v.empty()) { error = "--write-icon is empty"; return false; }
      o.writeIcon = v;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!parseWhole(v, o.seed)) { error = "--seed wants a whole number, got \"" + v + "\""; return false; }
    } else if (a == "--fps") {
      if (!value(v)) return false;
      uint64_t f = 0;
      if (!parseWhole(v, f) || f < 1 || f > 1000) { error = "--fps wants 1..1000, got \"" + v + "\""; return false; }
      o.fps = int(f);
    } else if (a == "--size") {
      if (!value(v)) return false;
      // "1280x720" splits at index 4 into "1280" and "720". A second x would stay in the right
      // half, where parseWhole refuses it. The npos test comes first because the substr calls rely
      // on a found x.
      size_t x = v.find('x');
      uint64_t w = 0, h = 0;
      if (x == std::string::npos || !parseWhole(v.substr(0, x), w) || !parseWhole(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        error = "--size wants WxH with sides 16..8192, got \"" + v + "\"";
        return false;
      }
      o.width = int(w);
      o.height = int(h);
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  // Tested after the loop so that the order of the options does not matter. The modes named here
  // win over headless in runApp and need no script.
  if (o.headless && !o.help && !o.checkLevels && !o.checkAssets && !o.dumpSchema && o.script.empty()) {
    error = "--headless needs --script FILE (or - for standard input)";
    return false;
  }
  return true;
}

std::filesystem::path assetsDirFor(const AppOptions& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  // An empty variable counts as unset.
  if (const char* env = std::getenv("KESTREL_ASSETS"); env && *env) return env;
  std::error_code ec;
  if (auto installed = installedAssetsFor(std::filesystem::read_symlink("/proc/self/exe", ec)); !ec && !installed.empty())
    return installed;
  return KESTREL_ASSETS;
}

// For /opt/k/bin/kestrel the two parent steps give /opt/k, then share/kestrel/assets below it. The
// folder counts only if it holds scenes/build.json; a lookup error counts as no installed copy.
std::filesystem::path installedAssetsFor(const std::filesystem::path& exe) {
  if (exe.empty()) return {};
  const std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "kestrel" / "assets";
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "scenes" / "build.json", ec) ? dir : std::filesystem::path();
}

std::filesystem::path dataDirFor(const AppOptions& o) {
  return o.dataDir.empty() ? ke::KvStore::defaultDataDir() : o.dataDir;
}

ke::EngineConfig configFor(const AppOptions& o, bool headless) {
  ke::EngineConfig cfg;
  cfg.assetsDir = assetsDirFor(o);
  cfg.dataDir = dataDirFor(o);
  cfg.headless = headless;
  cfg.seed = o.seed;
  cfg.width = o.width;
  cfg.height = o.height;
  cfg.echoLog = !o.quiet;
  return cfg;
}

int runHeadless(const AppOptions& o) {
  std::ifstream file;
  // Opened before the engine is made, so a wrong path ends the run early. With "-" the stream
  // stays closed and standard input is read instead.
  if (o.script != "-") {
    file.open(o.script);
    if (!file) {
      std::fprintf(stderr, "kestrel: cannot read the script \"%s\"\n", o.script.c_str());
      return 2;
    }
  }
  auto engine = makeEngine(configFor(o, true));

  std::string scene = o.scene;
  if (scene.empty()) scene = engine->buildScenes().empty() ? "TitleScreen" : engine->buildScenes().front();
  // A failed load does not end the run, since the script can still load a scene itself.
  if (!engine->loadSceneNow(scene))
    std::fprintf(stderr, "kestrel: scene \"%s\" not loaded; the script runs without a scene\n", scene.c_str());

  Driver driver(*engine, o.fps);
  std::ios::sync_with_stdio(true);
  driver.run(o.script == "-" ? std::cin : file, std::cout);
  return 0;
}

int runApp(int argc, char** argv) {
  AppOptions o;
  std::string error;
  if (!parseArgs(argc, argv, o, error)) {
    std::fprintf(stderr, "kestrel: %s\n%s", error.c_str(), usageText());
    return 2;
  }
  if (o.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (o.dumpSchema) return dumpSchema(std::cout);
  // The mode is recognised by its non-empty path, which is why parseArgs refuses an empty one.
  if (!o.writeIcon.empty()) {
    if (writeWindowIcon(o.writeIcon, 256, error)) return 0;
    std::fprintf(stderr, "kestrel: icon not written to %s: %s\n", o.writeIcon.string().c_str(), error.c_str());
    return 1;
  }
  if (o.checkAssets) return checkAssets(assetsDirFor(o), o.strictMissing);
  if (o.checkLevels) return checkLevels(assetsDirFor(o), o.levels);
  return o.headless ? runHeadless(o) : runWindow(o);
}

}  // namespace kestrel
