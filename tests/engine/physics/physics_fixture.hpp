#pragma once
// A headless engine with the physics module and one scene given as JSON text, plus a component that writes every
// contact report it receives into a shared log.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_fwd.hpp"
#include "support/temp_assets.hpp"

namespace phys_test {

constexpr int64_t kStepNs = 20000000;  // one frame = one physics step

// Records "label:kind" for each report: enter / stay / exit for triggers, hit / unhit for solid contacts.
// A leave about an object that is being destroyed is written "exit(dying)".
struct ContactLog : ke::Component {
  KE_COMPONENT(ContactLog, ke::Component)
 public:
  static inline std::vector<std::string>* log = nullptr;
  std::string label;
  int hits = 0, unhits = 0;
  std::vector<ke::Collision2D> collisions;
  std::vector<ke::Collider2D*> entered;
  static void schema(ke::Schema& s) { s.field("label", &ContactLog::label); }
  void rec(const std::string& k) {
    if (log) log->push_back(label + ":" + k);
  }
  void onTriggerEnter(ke::Collider2D& o) override {
    entered.push_back(&o);
    rec("enter");
  }
  void onTriggerStay(ke::Collider2D&) override { rec("stay"); }
  void onTriggerExit(ke::Collider2D& o) override { rec(o.gameObject().pendingDestroy() ? "exit(dying)" : "exit"); }
  void onCollisionEnter(const ke::Collision2D& c) override {
    ++hits;
    collisions.push_back(c);
    rec("hit");
  }
  void onCollisionExit(const ke::Collision2D&) override {
    ++unhits;
    rec("unhit");
  }
};

// Acts when something enters its trigger: "destroyOther", "destroyOtherNow", "deactivateOther" or "reloadScene".
struct ContactAction : ke::Component {
  KE_COMPONENT(ContactAction, ke::Component)
 public:
  std::string onEnter;
  static void schema(ke::Schema& s) { s.field("onEnter", &ContactAction::onEnter); }
  void onTriggerEnter(ke::Collider2D& o) override {
    ke::GameObject& g = o.gameObject();
    if (onEnter == "destroyOther") engine().destroy(&g);
    else if (onEnter == "destroyOtherNow") engine().destroyImmediate(&g);
    else if (onEnter == "deactivateOther") g.setActive(false);
    else if (onEnter == "reloadScene") engine().loadSceneNow(engine().activeScene());
  }
};

// Consecutive stays written once as "stay+": the shape of a label's report sequence.
inline std::string sequenceOf(const std::vector<std::string>& log, const std::string& label) {
  std::string out;
  std::string prev;
  for (const std::string& l : log) {
    if (l.rfind(label + ":", 0) != 0) continue;
    std::string k = l.substr(label.size() + 1);
    if (k == "stay" && prev == "stay") continue;
    prev = k;
    if (!out.empty()) out += " ";
    out += k == "stay" ? "stay+" : k;
  }
  return out;
}

class World {
 public:
  // `beforeLoad` sees the physics module before the scene loads (to switch its options).
  explicit World(const std::string& sceneJson, uint64_t seed = 1,
                 const std::function<void(ke::Physics2D&)>& beforeLoad = {}) {
    dir_.buildList(R"({"scenes":["S"]})");
    dir_.scene("S", sceneJson);
    ke::EngineConfig cfg = dir_.config();
    cfg.seed = seed;
    engine_ = std::make_unique<ke::Engine>(cfg);
    engine_->registry().add<ContactLog>();
    engine_->registry().add<ContactAction>();
    phys_ = &engine_->addModule(std::make_unique<ke::Physics2D>(*engine_));
    if (beforeLoad) beforeLoad(*phys_);
    loaded_ = engine_->loadSceneNow("S");
  }
  ~World() { engine_.reset(); }
  bool loaded() const { return loaded_; }
  ke::Engine& engine() { return *engine_; }
  ke::Physics2D& physics() { return *phys_; }
  ke::GameObject* obj(const std::string& path) { return engine_->world().findPath(path); }
  template <class T>
  T* get(const std::string& path) {
    ke::GameObject* o = obj(path);
    return o ? o->get<T>() : nullptr;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->frame(kStepNs);
  }
  std::string errors() const {
    std::string s;
    for (const std::string& l : engine_->log().all()) s += l + "\n";
    return s;
  }

 private:
  kestrel::test::TempAssets dir_{"physics"};
  std::unique_ptr<ke::Engine> engine_;
  ke::Physics2D* phys_ = nullptr;
  bool loaded_ = false;
};

inline std::string scene(const std::string& objects, const std::string& settings = R"({"gravity":[0,0]})") {
  return R"({"format":1,"settings":)" + settings + R"(,"objects":[)" + objects + "]}";
}

}  // namespace phys_test
