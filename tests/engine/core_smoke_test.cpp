/*
 * Drives a whole engine for a few dozen frames and compares one log of hook calls with a fixed
 * list. The test writes two small scene files to a temp folder, loads a scene whose components
 * append to a shared static log, then sends a message, activates an object and destroys another.
 * The log pointer must be set before the scene loads, or the first hooks go unrecorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.hpp"
#include "engine/scene_builder.hpp"

namespace {

struct Recorder : ke::Component {
  KE_COMPONENT(Recorder, ke::Component)
 public:
  static inline std::vector<std::string>* log = nullptr;
  std::string label;
  ke::ObjRef other;
  static void schema(ke::Schema& s) { s.field("label", &Recorder::label).field("other", &Recorder::other).method("ping", &Recorder::ping); }
  void rec(const std::string& h) { if (log) log->push_back(label + ":" + h); }
  void awake() override { rec("awake"); }
  void onEnable() override { rec("enable"); }
  void start() override { rec("start"); startSequence(run(), "run"); }
  // Logs the first update alone, so the 40 frames below add a single entry per component.
  void update() override { if (frames++ < 1) rec("update"); }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }
  void ping() { rec("ping"); }
  ke::Sequence run() {
    rec("seq0");
    co_await ke::seconds(0.5f);
    rec("seq1@" + std::to_string(engine().time().frame));
  }
  int frames = 0;
};

std::filesystem::path tempAssets() {
  auto d = std::filesystem::temp_directory_path() / ("kestrel-core-" + std::to_string(::getpid()));
  std::filesystem::create_directories(d / "scenes");
  std::filesystem::create_directories(d / "templates");
  std::ofstream(d / "scenes" / "build.json") << R"({"scenes":["A"]})";
  std::ofstream(d / "scenes" / "A.json") << R"({"format":1,"objects":[
    {"name":"a","components":[{"type":"Recorder","label":"a","other":"b/c"}]},
    {"name":"b","children":[{"name":"c","active":false,"components":[{"type":"Recorder","label":"c"}]}]}]})";
  return d;
}

}  // namespace

TEST(CoreSmoke, LoadsSceneRunsHooksAndWaits) {
  std::vector<std::string> log;
  Recorder::log = &log;
  auto dir = tempAssets();
  ke::EngineConfig cfg{dir, dir / "data", true, 1, 1280, 720, false};
  ke::Engine e(cfg);
  e.registry().add<Recorder>();
  ASSERT_TRUE(e.loadSceneNow("A"));
  auto* a = e.world().find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(e.world().find("c"), nullptr);  // inactive
  auto* c = e.world().findPath("b/c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a->get<Recorder>()->other.get(), c);
  for (int i = 0; i < 40; ++i) e.frame(16666667);
  e.sendMessage(*a, "ping");
  c->setActive(true);
  e.frame(16666667);
  e.destroy(a);
  e.frame(16666667);
  // 30 steps of 16666667 ns make 500000010 ns, just past the 0.5 s wait, so the sequence begun in
  // frame 1 resumes in frame 31. Nothing of c appears before its activation, as it loads inactive.
  std::vector<std::string> want{"a:awake", "a:enable", "a:start", "a:seq0", "a:update", "a:seq1@31",
                                "a:ping", "c:awake", "c:enable", "c:start", "c:seq0", "c:update", "a:disable", "a:destroy"};
  EXPECT_EQ(log, want);
  // The log pointer outlives the local vector, so it is cleared before the engine, and c with it,
  // goes away.
  Recorder::log = nullptr;
  std::filesystem::remove_all(dir);
}
