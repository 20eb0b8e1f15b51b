#pragma once
// A hazard fixture scene (tests/hazards/fixtures/NAME.json) with the real craft template, driven in process through
// the headless driver as a tool would drive it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "level/lvMaster.hpp"
#include "player/PlayerScript.hpp"
#include "support/game_fixture.hpp"

namespace kestrel::test {

struct HazardScene {
  GameFixture g;
  ke::Engine* e = nullptr;
  std::unique_ptr<Driver> d;

  explicit HazardScene(const std::string& fixture) {
    g.addSceneFile(testFile("hazards/fixtures/" + fixture + ".json"));
    e = &g.boot();
    e->store().setInt("skin0", 1);
    EXPECT_TRUE(g.load(fixture)) << g.logText();
    d = std::make_unique<Driver>(*e);
  }
  // One driver line; it must succeed. The answer.
  nlohmann::json cmd(const std::string& line) {
    nlohmann::json a = nlohmann::json::parse(d->handle(line));
    EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  nlohmann::json call(const std::string& object, const std::string& comp, const std::string& method,
                      const nlohmann::json& args = nlohmann::json::array()) {
    return cmd(nlohmann::json{{"cmd", "call"}, {"object", object}, {"component", comp}, {"method", method},
                              {"args", args}}.dump())["value"];
  }
  nlohmann::json get(const std::string& object, const std::string& comp, const std::string& field) {
    return cmd(nlohmann::json{{"cmd", "get"}, {"object", object}, {"component", comp}, {"field", field}}.dump())["value"];
  }
  void set(const std::string& object, const std::string& comp, const std::string& field, const nlohmann::json& v) {
    cmd(nlohmann::json{{"cmd", "set"}, {"object", object}, {"component", comp}, {"field", field}, {"value", v}}.dump());
  }
  void frames(int n) { g.frames(n); }
  void seconds(float s) { g.seconds(s); }

  ke::GameObject* obj(const std::string& path) { return e->world().findPath(path); }
  lvMaster& master() { return *obj("master")->get<lvMaster>(); }
  ke::GameObject* craft() { return master().currentplayer.get(); }
  PlayerScript& pilot() { return *craft()->get<PlayerScript>(); }
  // Puts the craft at p, at rest.
  void placeCraft(ke::Vec3 p, ke::Vec2 velocity = {}) {
    craft()->setPosition(p);
    craft()->get<ke::Rigidbody2D>()->setVelocity(velocity);
  }
  // Live objects with this name (pending removals left out).
  std::vector<ke::GameObject*> named(const std::string& name) {
    std::vector<ke::GameObject*> out;
    for (auto& o : e->world().objects())
      if (!o->pendingDestroy() && o->name == name) out.push_back(o.get());
    return out;
  }
  int count(const std::string& name) { return int(named(name).size()); }
  // A copy of a template at p, pushed once by `force`.
  ke::GameObject* spawn(const std::string& tpl, ke::Vec3 p, ke::Vec2 force = {}) {
    ke::GameObject* o = e->instantiate(e->templateNamed(tpl), p, ke::Quat::identity());
    if (o && (force.x != 0 || force.y != 0))
      if (auto* rb = o->get<ke::Rigidbody2D>()) rb->addForce(force);
    return o;
  }
};

}  // namespace kestrel::test
