/*
 * Makes a private folder tree under the system temp directory, lets tests fill it, and describes
 * it to an engine through config(). The tree goes with the object, so the object has to outlive
 * any engine still using the folder.
 */
#include "support/temp_assets.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace kestrel::test {

namespace fs = std::filesystem;

TempAssets::TempAssets(const std::string& kind) {
  static std::atomic<int> n{0};
  // The pid separates test processes running side by side, the atomic counter objects within one:
  // the second "test" object of process 4242 gets kestrel-test-4242-1.
  dir_ = fs::temp_directory_path() / ("kestrel-" + kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  // Pids get reused, so a crashed run may have left a folder of this name.
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "scenes");
  fs::create_directories(dir_ / "templates");
  fs::create_directories(dir_ / "data");
}

TempAssets::~TempAssets() {
  std::error_code ec;
  // The error_code overload avoids a filesystem exception, which would end the program if it left
  // a destructor.
  fs::remove_all(dir_, ec);
}

void TempAssets::write(const std::string& rel, const std::string& text) const {
  const fs::path p = dir_ / rel;
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
  // A failed open also leaves the stream failed, so this one test covers both.
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

void TempAssets::sceneFile(const fs::path& file, const std::string& name) const {
  fs::copy_file(file, dir_ / "scenes" / (name + ".json"), fs::copy_options::overwrite_existing);
}

void TempAssets::buildList(const std::vector<std::string>& scenes) const {
  std::string list = "{\"scenes\":[";
  // Names go in unescaped: {"A","B"} gives {"scenes":["A","B"]}, and an empty list gives [].
  for (size_t i = 0; i < scenes.size(); ++i) list += (i ? ",\"" : "\"") + scenes[i] + "\"";
  write("scenes/build.json", list + "]}");
}

ke::EngineConfig TempAssets::config() const {
  ke::EngineConfig c;
  c.assetsDir = dir_;
  c.dataDir = dir_ / "data";
  c.headless = true;
  c.echoLog = false;
  return c;
}

}  // namespace kestrel::test
