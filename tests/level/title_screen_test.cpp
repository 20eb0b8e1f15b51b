/*
 * Checks the title screen from two sides. The first tests parse the scene files as plain JSON,
 * without an engine, and verify the scene order and the wiring of the loader and the Play button.
 * The later ones boot the game, press Play, and load scenes repeatedly to prove that a single
 * loader object survives the whole run.
 */
#include "build_paths.hpp"
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/game_fixture.hpp"

namespace {

// A file that can't be opened reads as empty input, on which parse() throws, so the calling test
// fails right here.
nlohmann::json readAsset(const std::string& rel) {
  std::ifstream f(std::string(KESTREL_ASSETS) + "/" + rel);
  return nlohmann::json::parse(f);
}

// Returns the first component of that type, or null when the object has no component list or no
// match. The pointer leads into obj, so the parsed scene must outlive it.
const nlohmann::json* component(const nlohmann::json& obj, const std::string& type) {
  auto it = obj.find("components");
  if (it == obj.end()) return nullptr;
  for (const auto& c : *it)
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

TEST(TitleScreen, SceneListStartsWithTheTitleAndHoldsEveryLevel) {
  auto build = readAsset("scenes/build.json");
  std::vector<std::string> want{"TitleScreen", "LevelSelector"};
  // 37 names in all, and the vector comparison makes their order count too.
  for (int i = 1; i <= 35; ++i) want.push_back(std::to_string(i));
  EXPECT_EQ(build["scenes"].get<std::vector<std::string>>(), want);
}

TEST(TitleScreen, LoaderAndPlayButtonAreWired) {
  auto scene = readAsset("scenes/TitleScreen.json");
  const nlohmann::json* loader = nullptr;
  const nlohmann::json* play = nullptr;
  // A std::function because the lambda calls itself for the children. If a name occurred twice,
  // the one visited last would win.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (o.value("name", "") == "loader") loader = &o;
    if (o.value("name", "") == "Play") play = &o;
    if (auto ch = o.find("children"); ch != o.end())
      for (const auto& c : *ch) walk(c);
  };
  for (const auto& o : scene["objects"]) walk(o);
  ASSERT_NE(loader, nullptr);
  for (const char* t : {"loadlevel", "pubmanager", "Animator", "DontDestroy"})
    EXPECT_NE(component(*loader, t), nullptr) << "loader needs " << t;
  ASSERT_NE(play, nullptr);
  const nlohmann::json* button = component(*play, "Button");
  ASSERT_NE(button, nullptr);
  // A click first, through the menu screens' sounds, then the way on.
  ASSERT_EQ((*button)["onClick"].size(), 2u);
  EXPECT_EQ((*button)["onClick"][0]["method"], "PlaySound01");
  const auto& call = (*button)["onClick"][1];
  EXPECT_EQ(call["target"], "loader");
  EXPECT_EQ(call["method"], "loadlv");
  EXPECT_EQ(call["args"], nlohmann::json::array({"LevelSelector"}));
}

// Once the interface types are in the engine, the real title scene loads and its button leads on.
TEST(TitleScreen, LoadsWhenTheInterfaceTypesExist) {
  kestrel::test::GameFixture g;
  ke::Engine& e = g.boot();
  // A missing component type skips the test instead of failing it, and this has to be settled
  // before the scene is loaded.
  for (const char* t : {"UICanvas", "UIRect", "Text", "Button", "Image", "Camera"})
    if (!e.registry().find(t)) GTEST_SKIP() << "component type " << t << " is not in this build yet";
  ASSERT_TRUE(g.load("TitleScreen")) << g.logText();
  g.frames(2);
  ke::GameObject* play = e.world().findPath("Canvas/Play");
  ASSERT_NE(play, nullptr);
  // Empty scenes will do, as only the name of the scene that ends up active matters. Both possible
  // destinations are added, so that going to the wrong one shows up in the name.
  g.addScene("LevelSelector", R"({"format":1,"objects":[]})");
  g.addScene("1", R"({"format":1,"objects":[]})");
  ASSERT_TRUE(e.sendMessage(*play, "press"));
  // The button asks for LevelSelector, yet with nothing stored the run has to end in level 1.
  g.seconds(1.5f);
  EXPECT_EQ(e.activeScene(), "1") << "a fresh store goes to level 1 first";
}

}  // namespace

namespace {

// Destroyed objects are passed over because the world's list can still hold them.
int countNamed(ke::Engine& e, const std::string& name) {
  int n = 0;
  for (auto& o : e.world().objects())
    if (!o->destroyed() && o->name == name) ++n;
  return n;
}

}  // namespace

// A load asked for before the first frame (the driver's, right after start) keeps the loader, as the game's own
// loads do; loading the title again never adds a second loader, however often it happens.
TEST(TitleScreenLoader, OneLoaderForTheWholeRunWhateverIsLoaded) {
  kestrel::test::GameFixture g;
  ke::Engine& e = g.boot();
  ASSERT_TRUE(g.load("TitleScreen"));
  ke::GameObject* loader = e.world().find("loader");
  ASSERT_NE(loader, nullptr);
  // The id tells the first loader from a later one of the same name, which a search by name could
  // not.
  const uint64_t id = loader->id();
  ASSERT_TRUE(g.load("LevelSelector"));  // frame 0: no frame has run yet
  ASSERT_NE(e.world().byId(id), nullptr) << "the loader was lost by a load at frame 0";
  // The title scene brings a loader of its own, so each load could add one; a few frames pass
  // before anything is counted.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(g.load("TitleScreen"));
    g.frames(3);
  }
  EXPECT_EQ(countNamed(e, "loader"), 1);
  ASSERT_NE(e.world().find("loader"), nullptr);
  EXPECT_EQ(e.world().find("loader")->id(), id);
  // Counts every object, not just loaders, once the earlier loads have settled: one more title
  // load must leave the total unchanged.
  const size_t objects = e.world().objects().size();
  ASSERT_TRUE(g.load("TitleScreen"));
  g.frames(3);
  EXPECT_EQ(e.world().objects().size(), objects) << "each title load left something behind";
}
