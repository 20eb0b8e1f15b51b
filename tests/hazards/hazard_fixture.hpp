#pragma once
// A hazard fixture scene (tests/hazards/fixtures/NAME.json) in the whole game engine, run one physics step a frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "support/game_fixture.hpp"

namespace kestrel::test::hazards {

constexpr int64_t kStepNs = 20000000;  // a frame of one physics step

struct HazardScene {
  GameFixture g;
  ke::Engine* e = nullptr;

  explicit HazardScene(const std::string& fixture, uint64_t seed = 1) {
    g.addSceneFile(testFile("hazards/fixtures/" + fixture + ".json"), "S");
    e = &g.boot();
    e->random().reseed(seed);
    EXPECT_TRUE(g.load("S")) << g.logText();
  }
  ke::GameObject* obj(const std::string& path) {
    ke::GameObject* o = e->world().findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T> T* comp(const std::string& path) {
    ke::GameObject* o = obj(path);
    return o ? o->get<T>() : nullptr;
  }
  ke::Vec3 at(const std::string& path) { return obj(path)->position(); }
  float angle(const std::string& path) { return obj(path)->rotation().zDegrees(); }
  void steps(int n) { g.frames(n, kStepNs); }
  // A second of game time is 50 steps.
  void seconds(float s) { steps(int(s * 50 + 0.5f)); }
};

}  // namespace kestrel::test::hazards
