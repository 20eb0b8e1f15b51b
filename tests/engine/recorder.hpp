#pragma once
#include <gtest/gtest.h>

#include "engine_test_util.hpp"
// A component that writes every hook it receives into a shared list: "label:hook" (per-frame hooks add "@frame").
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/schema.hpp"

namespace ketest {

class HookRecorder : public ke::Component {
  KE_COMPONENT(HookRecorder, ke::Component)
 public:
  static inline std::vector<std::string>* sink = nullptr;
  std::string label;
  ke::ObjRef other;
  // A name looked up with find() when awake runs; the answer is kept in `foundOnAwake`.
  std::string findOnAwake;
  bool foundOnAwake = false;
  bool perFrame = true;  // record update / lateUpdate / fixedUpdate

  static void schema(ke::Schema& s) {
    s.field("label", &HookRecorder::label)
        .field("other", &HookRecorder::other)
        .field("findOnAwake", &HookRecorder::findOnAwake)
        .field("perFrame", &HookRecorder::perFrame)
        .method("ping", &HookRecorder::ping);
  }
  void rec(const std::string& what) const {
    if (sink) sink->push_back(label + ":" + what);
  }
  void recFrame(const char* what) const {
    if (perFrame) rec(std::string(what) + "@" + std::to_string(engine().time().frame));
  }
  void awake() override {
    rec("awake");
    if (!findOnAwake.empty()) foundOnAwake = engine().world().find(findOnAwake) != nullptr;
  }
  void onEnable() override { rec("enable"); }
  void start() override { rec("start"); }
  void update() override { recFrame("update"); }
  void lateUpdate() override { recFrame("late"); }
  void fixedUpdate() override { recFrame("fixed"); }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }
  void ping() { rec("ping"); }
};

// Collects the records for one test and unhooks itself afterwards.
struct Records {
  std::vector<std::string> lines;
  Records() { HookRecorder::sink = &lines; }
  ~Records() { HookRecorder::sink = nullptr; }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

// A scene of recording components on a fresh engine, for the lifecycle and world tests.
struct RecorderScene : ::testing::Test {
  TempAssets assets;
  Records records;
  std::unique_ptr<ke::Engine> engine;
  std::unique_ptr<Clock> clock;

  void boot(const std::string& sceneJson) {
    assets.scene("S", sceneJson);
    engine = std::make_unique<ke::Engine>(assets.config());
    engine->registry().add<HookRecorder>();
    ASSERT_TRUE(engine->loadSceneNow("S"));
    clock = std::make_unique<Clock>(*engine);
  }
  HookRecorder* rec(const std::string& path) {
    ke::GameObject* o = engine->world().findPath(path);
    return o ? o->get<HookRecorder>() : nullptr;
  }
  ke::World& world() { return engine->world(); }
};

}  // namespace ketest
