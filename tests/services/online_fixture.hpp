#pragma once
// The run's loader as the title scene makes it (advert manager, ad controller, billing component), online, with
// the flow-test level available under a level's name.
#include <gtest/gtest.h>

#include <string>

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "services/adController.hpp"
#include "services/billingManager.hpp"
#include "services/pubmanager.hpp"
#include "support/game_fixture.hpp"

namespace kestrel::test::online {

struct OnlineHarness {
  GameFixture g;
  ke::GameObject* loader = nullptr;

  // A new run on the same data dir keeps the store and the store's inventory.
  void start(std::initializer_list<std::pair<std::string, int>> store = {}, bool online = true) {
    ke::Engine& e = g.running() ? g.restartProcess() : g.boot();
    e.setRendering(false);
    e.platform().internetReachable = online;
    e.store().setInt("ff", 1);
    e.store().setInt("level1", 1);
    for (auto& [k, v] : store) e.store().setInt(k, v);
    ASSERT_TRUE(g.load("TitleScreen")) << g.logText();
    g.frames(1);
    loader = e.world().find("loader");
    ASSERT_NE(loader, nullptr);
  }
  ke::Engine& e() { return g.engine(); }
  PrefsStore prefs() { return PrefsStore(g.engine()); }
  pubmanager* pub() { return loader->get<pubmanager>(); }
  adController* ads() { return loader->get<adController>(); }
  billingManager* billing() { return loader->get<billingManager>(); }
  ke::GameObject* at(const std::string& path) { return g.engine().world().findPath(path); }
  void press(const std::string& path) {
    ke::GameObject* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    o->get<ke::UIButton>()->press();
  }
  // Real-time frames until `pred` holds; the seconds it took, or -1.
  template <class P>
  float secondsUntil(P pred, float limit) {
    const float t0 = g.engine().time().unscaledTime();
    if (!g.framesUntil(pred, int(limit * 60) + 1)) return -1;
    return g.engine().time().unscaledTime() - t0;
  }
  // The flow-test level under the name `level`; the loader stays from the title.
  lvMaster* level(const std::string& name) {
    g.addTemplateFile(testFile("level/fixtures/testcraft.json"));
    g.addSceneFile(testFile("level/fixtures/flow_level.json"), name);
    EXPECT_TRUE(g.load(name)) << g.logText();
    return g.engine().world().find("master")->get<lvMaster>();
  }
};

struct Online : ::testing::Test, OnlineHarness {};

}  // namespace kestrel::test::online
