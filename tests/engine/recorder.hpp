#pragma once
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

}  // namespace ketest
