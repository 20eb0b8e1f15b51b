/*
 * Builds a throwaway game folder under the system's temp directory and runs an engine on it, frame
 * by frame, at the test's command. Tests put scenes and templates into the assets folder, boot,
 * load a scene and then step time or set fingers. The data folder outlives each engine, so a
 * restart finds what the last run saved. Loading, stepping, input and log calls need a booted
 * engine.
 */
#include "test_paths.hpp"
#include "build_paths.hpp"
#include "support/game_fixture.hpp"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/game_setup.hpp"
#include "engine/anim/animator.hpp"

namespace kestrel::test {

namespace fs = std::filesystem;

namespace {
void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
  // A file that could not be opened ends up here too, as writing to it leaves the stream failed.
  if (!f) throw std::runtime_error("cannot write " + p.string());
}
}  // namespace

fs::path testFile(const std::string& relative) { return fs::path(KESTREL_TEST_DATA) / relative; }

GameFixture::GameFixture(bool copyGameAssets) {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter the fixtures
  // within one: in process 4242 the second fixture gets kestrel-game-4242-1.
  root_ = fs::temp_directory_path() /
          ("kestrel-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids come round again, so a folder left by an earlier run may already have this name.
  fs::remove_all(root_);
  assets_ = root_ / "assets";
  data_ = root_ / "data";
  fs::create_directories(assets_ / "scenes");
  fs::create_directories(assets_ / "templates");
  fs::create_directories(data_);
  if (copyGameAssets && fs::exists(KESTREL_ASSETS))
    fs::copy(KESTREL_ASSETS, assets_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

GameFixture::~GameFixture() {
  // The engine goes first, so that it no longer uses the folder when it is deleted. The error code
  // keeps a failed deletion from throwing out of the destructor.
  engine_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void GameFixture::addScene(const std::string& name, const std::string& jsonText) {
  writeText(assets_ / "scenes" / (name + ".json"), jsonText);
}

void GameFixture::addSceneFile(const fs::path& file, const std::string& name) {
  // Without a name the file's own is used: flow_level.json becomes scene "flow_level", or scene
  // "5" when the name "5" is given.
  fs::copy_file(file, assets_ / "scenes" / ((name.empty() ? file.stem().string() : name) + ".json"),
                fs::copy_options::overwrite_existing);
}

void GameFixture::addTemplate(const std::string& name, const std::string& jsonText) {
  writeText(assets_ / "templates" / (name + ".json"), jsonText);
}

void GameFixture::addTemplateFile(const fs::path& file, const std::string& name) {
  fs::copy_file(file, assets_ / "templates" / ((name.empty() ? file.stem().string() : name) + ".json"),
                fs::copy_options::overwrite_existing);
}

void GameFixture::setBuildScenes(const std::vector<std::string>& scenes) {
  writeText(assets_ / "scenes" / "build.json", nlohmann::json{{"scenes", scenes}}.dump());
}

ke::Engine& GameFixture::boot(bool render) {
  // The old engine must be gone before the new one is made, since both work on the same data
  // folder.
  engine_.reset();
  render_ = render;
  clock_ = ke::FrameClock();  // a new engine starts its frames afresh
  ke::EngineConfig cfg;
  cfg.assetsDir = assets_;
  cfg.dataDir = data_;
  cfg.headless = true;
  cfg.echoLog = false;
  engine_ = makeEngine(cfg);
  // Level scenes drive their panels with an Animator; make sure the type is known even where the engine's own
  // list does not carry it yet.
  if (!engine_->registry().find("Animator")) engine_->registry().add<ke::Animator>();
  engine_->setRendering(render);
  return *engine_;
}

void GameFixture::shutdown() { engine_.reset(); }

ke::Engine& GameFixture::restartProcess() {
  // Every pointer into the old engine's world or modules is invalid from here on; only the files
  // remain.
  shutdown();
  return boot(render_);
}

bool GameFixture::load(const std::string& scene) { return engine_->loadSceneNow(scene); }

ke::GameObject* GameFixture::startLoader() {
  addScene("FixtureBoot", R"({"format":1,"objects":[{"name":"loader","components":[
    {"type":"loadlevel","fadeSeconds":0.5},{"type":"pubmanager"},{"type":"DontDestroy"}]}]})");
  if (!load("FixtureBoot")) return nullptr;
  frames(1);
  return engine_->world().find("loader");
}

void GameFixture::frames(int n, int64_t frameNs) {
  // Without a positive frameNs the fixture's clock sets the step, and it carries on from one call
  // to the next.
  for (int i = 0; i < n; ++i) engine_->frame(frameNs > 0 ? frameNs : clock_.next());
}

void GameFixture::seconds(float s, int64_t frameNs) {
  // The target is in real time, so the loop also ends while the game is paused. It stops at the
  // first frame to reach the target, and zero seconds run no frame.
  int64_t until = engine_->time().realNs + ke::Time::toNs(s);
  while (engine_->time().realNs < until) engine_->frame(frameNs > 0 ? frameNs : clock_.next());
}

void GameFixture::hold(std::vector<ke::Vec2> positions) {
  std::vector<ke::Finger> f;
  int id = 0;
  // Ids follow the order of the list, so a finger stays the same one between calls only if it
  // keeps its place.
  for (ke::Vec2 p : positions) f.push_back({id++, p});
  engine_->input().setFingers(std::move(f));
}

void GameFixture::tap(ke::Vec2 position, int downFrames) {
  hold(position);
  frames(downFrames);
  lift();
  // One more frame lets the game see the release before the test goes on.
  frames(1);
}

int GameFixture::logCount(const std::string& text) const {
  int n = 0;
  // Counts matching lines, so a text found twice in one line counts once.
  for (const std::string& l : engine_->log().all())
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

std::string GameFixture::logText() const {
  std::string s;
  for (const std::string& l : engine_->log().all()) s += l + "\n";
  return s;
}

}  // namespace kestrel::test
