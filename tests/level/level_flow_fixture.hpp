#pragma once
// A level of the flow tests: the loader, then tests/level/fixtures/flow_level.json under a level's scene name
// (which sets the level number and so its objectives).
#include <gtest/gtest.h>

#include <string>

#include "core/prefs_store.hpp"
#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/level_ui.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "support/game_fixture.hpp"

namespace kestrel::test::flow {

struct LevelFlow : ::testing::Test {
  GameFixture g;
  lvMaster* m = nullptr;
  ke::Animator* anim = nullptr;
  ke::GameObject* loaderObj = nullptr;

  void boot() {
    g.addTemplateFile(testFile("level/fixtures/testcraft.json"));
    g.boot().setRendering(false);  // nothing here looks at pixels
  }
  // Loads the fixture level as level `level`; its first frame has not run yet, so fields can still be set.
  void load(const std::string& level) {
    g.addSceneFile(testFile("level/fixtures/flow_level.json"), level);
    if (!g.running()) boot();
    if (!loaderObj) loaderObj = g.startLoader();
    ASSERT_NE(loaderObj, nullptr);
    ASSERT_TRUE(g.load(level)) << g.logText();
    m = g.engine().world().find("master")->get<lvMaster>();
    anim = m->gameObject().get<ke::Animator>();
  }
  ke::Engine& e() { return g.engine(); }
  PrefsStore prefs() { return PrefsStore(g.engine()); }
  ke::GameObject* path(const char* p) { return g.engine().world().findPath(p); }
  std::string textAt(const char* p) { return ui::text(path(p)); }
  loadlevel* catalogue() { return loaderObj->get<loadlevel>(); }
  // The scene the loader was last asked for; its fade is stopped so the test stays in this level.
  std::string requestedScene() {
    catalogue()->stopSequence("fade");
    return catalogue()->level;
  }
  // Past the objectives panel into play (levels with objectives).
  void openLevel() {
    g.seconds(0.6f);
    g.tap();
    g.seconds(1.2f);
    ASSERT_NE(m->currentplayer.get(), nullptr);
  }
  void die() {
    ke::GameObject* c = m->currentplayer.get();
    ASSERT_NE(c, nullptr);
    c->setActive(false);
    m->respawn();
  }
  void continueAfterDeath() {
    g.seconds(1.7f);
    g.tap();
    g.seconds(1.2f);
    ASSERT_NE(m->currentplayer.get(), nullptr);
  }
};

}  // namespace kestrel::test::flow
