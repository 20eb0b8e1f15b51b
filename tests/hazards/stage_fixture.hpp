#pragma once
// Small scenes for the staging hazards: a scene of the given objects (no gravity), and a stand-in craft (a body
// tagged "Player") for components that only look at the tag.
#include <string>

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "support/game_fixture.hpp"

namespace kestrel::test::stage {

inline std::string scene(const std::string& objects) {
  return R"({"format":1,"settings":{"gravity":[0,0]},"objects":[)" + objects + "]}";
}

// A body tagged "Player" at (x, y): a dynamic disc of radius 0.3, no drag.
inline std::string probe(const std::string& name, float x, float y, const std::string& tag = "Player") {
  return R"({"name":")" + name + R"(","tag":")" + tag + R"(","position":[)" + std::to_string(x) + "," +
         std::to_string(y) + R"(],"components":[{"type":"Rigidbody2D","gravityScale":0,"linearDrag":0},
         {"type":"CircleCollider2D","radius":0.3}]})";
}

struct Stage {
  GameFixture g;
  ke::Engine* e = nullptr;

  // Loads `objects` as the scene `name`; `seed` reseeds the engine's random source before the load. `lateFrames`
  // frames run before the load, which shifts the phase between drawn frames and physics steps.
  explicit Stage(const std::string& objects, const std::string& name = "Stage", uint64_t seed = 1,
                 int lateFrames = 0) {
    g.addScene(name, scene(objects));
    e = &g.boot();
    e->random().reseed(seed);
    g.frames(lateFrames);
    loaded = g.load(name);
  }
  bool loaded = false;
  ke::GameObject* at(const std::string& path) { return e->world().findPath(path); }
  template <class T> T* comp(const std::string& path) {
    ke::GameObject* o = at(path);
    return o ? o->get<T>() : nullptr;
  }
  ke::Collider2D& collider(const std::string& path) { return *comp<ke::Collider2D>(path); }
  ke::Rigidbody2D& body(const std::string& path) { return *comp<ke::Rigidbody2D>(path); }
  // Physics steps so far.
  int64_t steps() const { return e->time().fixedSteps; }
};

}  // namespace kestrel::test::stage
