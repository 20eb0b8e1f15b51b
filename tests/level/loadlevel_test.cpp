/*
 * Boots a game fixture, starts the loader and follows scene requests to the scene they end in. A
 * request enters through loadlv, waits behind a fade and then changes the scene; while the prefs
 * value for level 1 is 0 it ends in scene "1" instead, so tests that want another scene set that
 * key first. The tests outside the LoaderRun fixture boot their own game and look at the dialogs
 * present after the loader starts, with the prefs file as the state that decides which appear.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/prefs_store.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/loadlevel.hpp"
#include "services/NativeDialog.hpp"
#include "services/pubmanager.hpp"
#include "support/game_fixture.hpp"

namespace {

using namespace kestrel;

constexpr const char* kEmpty = R"({"format":1,"objects":[{"name":"here"}]})";

struct LoaderRun : ::testing::Test {
  test::GameFixture g;
  loadlevel* loader = nullptr;

  void SetUp() override {
    // Registered before boot. "7" stands in for an ordinary level, and a name such as "36" stays
    // unknown because it is not added here.
    for (const char* s : {"LevelSelector", "1", "7"}) g.addScene(s, kEmpty);
    g.boot();
    ke::GameObject* o = g.startLoader();
    ASSERT_NE(o, nullptr);
    loader = o->get<loadlevel>();
  }
  PrefsStore prefs() { return PrefsStore(g.engine()); }
  // loadlv, then the frames the fade takes.
  void travel(const std::string& to) {
    // 0.6 s outlasts the fade, so on return the scene has either changed or the request has
    // failed.
    loader->loadlv(to);
    g.seconds(0.6f);
  }
};

TEST_F(LoaderRun, FreshStoreSendsEveryLoadToLevelOne) {
  EXPECT_EQ(prefs().getInt(keys::skin(0)), 1);  // written when the loader is created
  loader->loadlv("LevelSelector");
  // Calling load() directly skips the wait for the fade, which is why one frame is enough for the
  // scene to change.
  loader->load();
  g.frames(1);
  EXPECT_EQ(g.engine().activeScene(), "1");
  // The loader survived the load and is the only one.
  EXPECT_EQ(g.engine().world().findComponents<loadlevel>().size(), 1u);
}

TEST_F(LoaderRun, FinishedFirstLevelLetsLoadsGoWhereAsked) {
  prefs().setInt(keys::level(1), 2);  // only 0 forces level 1
  travel("LevelSelector");
  EXPECT_EQ(g.engine().activeScene(), "LevelSelector");
}

TEST_F(LoaderRun, PrevlevelNamesTheSceneLeftAtTheLastRequest) {
  prefs().setInt(keys::level(1), 1);
  EXPECT_EQ(loader->prevlevel, "");
  travel("7");
  ASSERT_EQ(g.engine().activeScene(), "7");
  // No frame runs before the next check, so prevlevel must be set by the request itself and not by
  // the later load.
  loader->loadlv("LevelSelector");
  EXPECT_EQ(loader->prevlevel, "7");
  loader->loadlv("1");  // a second request before the fade ends replaces the target
  g.seconds(0.6f);
  EXPECT_EQ(g.engine().activeScene(), "1");
  // Both requests were made while "7" was active, so the replaced target "LevelSelector" does not
  // show up here.
  EXPECT_EQ(loader->prevlevel, "7");
}

TEST_F(LoaderRun, TheLoadWaitsForTheFadeAndResetsTimeAndBanner) {
  prefs().setInt(keys::level(1), 1);
  auto* pub = loader->gameObject().get<pubmanager>();
  pub->showtop();
  // The scale is still 0 when the request is made, so a fade left waiting on stopped game time
  // would never reach the load.
  g.engine().time().timeScale = 0;  // leaving a paused level
  loader->loadlv("7");
  g.frames(10);
  EXPECT_EQ(g.engine().activeScene(), "FixtureBoot") << "the fade still covers the screen";
  g.seconds(0.5f);
  EXPECT_EQ(g.engine().activeScene(), "7");
  EXPECT_EQ(g.engine().time().timeScale, 1.0f);
  EXPECT_EQ(pub->k, 1);
}

TEST_F(LoaderRun, NamesThatAreNoSceneAreLoggedAndTheGameStays) {
  prefs().setInt(keys::level(1), 1);
  // The names run through one loader, so a failed load must also leave it able to take the next
  // request.
  for (std::string bad : {"nope", "36", "", "../scenes/7"}) {
    travel(bad);
    EXPECT_EQ(g.engine().activeScene(), "FixtureBoot") << bad;
    EXPECT_GE(g.logCount("no scene named \"" + bad + "\""), 1) << bad << "\n" << g.logText();
    EXPECT_NE(g.engine().world().find("loader"), nullptr);
  }
  travel("7");
  EXPECT_EQ(g.engine().activeScene(), "7");
}

TEST(LoaderNotice, ShownOnceOnAFreshStoreAndNotAfterARestart) {
  test::GameFixture g;
  g.boot();
  ASSERT_NE(g.startLoader(), nullptr);
  auto dialogs = g.engine().world().findComponents<NativeDialog>();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->title, "Read Me");
  EXPECT_EQ(dialogs[0]->message,
            "To make the leaderboards work properly, you must set your PlayGames account to public!");
  // The mark is already stored while the dialog is still open; it does not depend on OK being
  // pressed.
  EXPECT_EQ(PrefsStore(g.engine()).getInt(keys::ff), 1);
  if (g.engine().registry().find("Text")) {  // drawn by the interface once it is in the build
    ke::GameObject* title = dialogs[0]->gameObject().findChild("Panel/Title");
    ASSERT_NE(title, nullptr) << g.logText();
    EXPECT_EQ(title->get<ke::UIText>()->text, "Read Me");
  }
  g.frames(30);
  EXPECT_EQ(g.engine().world().findComponents<NativeDialog>().size(), 1u);
  // Nothing waits for it; OK closes it.
  dialogs[0]->ok();
  // The dialog goes with the next frame, so the check searches the world again instead of using
  // the old list.
  g.frames(1);
  EXPECT_TRUE(g.engine().world().findComponents<NativeDialog>().empty());

  g.restartProcess();
  ASSERT_NE(g.startLoader(), nullptr);
  g.frames(30);
  EXPECT_TRUE(g.engine().world().findComponents<NativeDialog>().empty());
}

TEST(LoaderNotice, AnyNonZeroMarkSuppressesIt) {
  test::GameFixture g;
  g.boot();
  // Set before the loader starts, because the loader decides about the notice at that point. The 7
  // must also stay 7 and not be rewritten to 1.
  PrefsStore(g.engine()).setInt(keys::ff, 7);
  ASSERT_NE(g.startLoader(), nullptr);
  EXPECT_TRUE(g.engine().world().findComponents<NativeDialog>().empty());
  EXPECT_EQ(PrefsStore(g.engine()).getInt(keys::ff), 7);
}

}  // namespace

namespace {

// Every NativeDialog's message.
std::vector<std::string> dialogMessages(ke::Engine& e) {
  std::vector<std::string> out;
  // Objects already destroyed but still listed are skipped, so a closed dialog does not count.
  for (auto& o : e.world().objects())
    if (!o->destroyed())
      if (auto* d = o->get<kestrel::NativeDialog>()) out.push_back(d->title + ": " + d->message);
  return out;
}

}  // namespace

// A store that had to be moved aside is not only in the debug log: the player is told, with where the old file is.
TEST(LoaderNotices, TheGameSaysWhenSavedProgressCouldNotBeReadAndWhereTheOldFileIs) {
  kestrel::test::GameFixture g;
  std::filesystem::create_directories(g.dataDir());
  // 4096 bytes of 'x' lack the header of an SQLite database, so the store cannot be opened as one.
  // The directory and file must exist before boot.
  std::ofstream(g.dataDir() / "prefs.sqlite", std::ios::binary) << std::string(4096, 'x');
  g.boot();
  g.startLoader();
  g.frames(2);
  const auto messages = dialogMessages(g.engine());
  const std::string aside = (g.dataDir() / "prefs.sqlite.corrupt-1").string();
  bool told = false;
  // Other dialogs may be open too, so one match is enough. rfind with position 0 matches just the
  // start of the text, while the path may stand anywhere in it.
  for (const std::string& m : messages)
    told = told || (m.rfind("Saved progress: ", 0) == 0 && m.find(aside) != std::string::npos);
  EXPECT_TRUE(told) << (messages.empty() ? "no dialog" : messages.front());
  EXPECT_TRUE(std::filesystem::exists(aside));
}
