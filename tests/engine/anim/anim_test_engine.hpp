#pragma once
// An engine over the fixture scenes beside these tests, with a fresh data directory, and a probe component that
// records the operations animation events call.
#include "test_paths.hpp"
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "support/temp_assets.hpp"

namespace ke::testing {

struct AnimProbe : Component {
  KE_COMPONENT(AnimProbe, Component)
 public:
  static inline std::vector<std::string>* record = nullptr;
  static void schema(Schema& s) { s.method("mark", &AnimProbe::mark); }
  void mark(std::string what) {
    if (record) record->push_back(what + "@" + std::to_string(engine().time().frame));
  }
};

class FixtureEngine {
 public:
  // `fixture` is a folder under tests/ holding scenes/ (and templates/).
  explicit FixtureEngine(const std::string& fixture) {
    EngineConfig cfg = data_.config();
    cfg.assetsDir = std::filesystem::path(KESTREL_TEST_DATA) / fixture;
    engine_ = std::make_unique<Engine>(cfg);
    engine_->registry().add<AnimProbe>();
    AnimProbe::record = &marks;
  }
  ~FixtureEngine() {
    AnimProbe::record = nullptr;
    engine_.reset();
  }
  Engine& operator*() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  // Frames of `seconds` real time each.
  void run(int frames, double seconds) {
    for (int i = 0; i < frames; ++i) engine_->frame(Time::toNs(seconds));
  }
  // Log lines that contain `text`.
  int logged(const std::string& text) const {
    int n = 0;
    for (const std::string& l : engine_->log().all()) n += l.find(text) != std::string::npos;
    return n;
  }

  std::vector<std::string> marks;

 private:
  kestrel::test::TempAssets data_{"anim"};  // only its data folder is used
  std::unique_ptr<Engine> engine_;
};

}  // namespace ke::testing
