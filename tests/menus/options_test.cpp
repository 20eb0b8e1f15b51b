// The options, the translated texts and the key-driven components, on a small fixture scene.
#include <gtest/gtest.h>

#include "core/translate.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_text.hpp"
#include "menus/SetOptions.hpp"
#include "menus/activateOnPrefs.hpp"
#include "menus/resetPref.hpp"
#include "support/game_fixture.hpp"

namespace kestrel {
namespace {

// Every test calls open() first. It stores the language and the saved values before loading the
// scene, because the components read them when they start; set later, they would miss that first
// pass.
struct Parts : ::testing::Test {
  test::GameFixture g{false};
  ke::Engine* e = nullptr;

  void open(const std::map<std::string, int>& prefs = {}, const std::string& language = "English") {
    e = &g.boot();
    e->platform().language = language;
    for (auto& [k, v] : prefs) e->store().setInt(k, v);
    g.addSceneFile(test::testFile("menus/fixtures/menu_parts.json"));
    ASSERT_TRUE(g.load("menu_parts"));
    g.frames(1);
  }
  ke::GameObject* at(const char* p) { return e->world().findPath(p); }
  // v starts at 1, so a parameter that could not be read is not mistaken for the 0 dB of an
  // unmuted group.
  float db(ke::MixGroup grp) {
    float v = 1;
    e->module<ke::AudioModule>()->mixer(grp).getFloat("volume", v);
    return v;
  }
  // An option's label shows its state by its opacity: 1 when on, 0.5 when off.
  float alpha(const char* p) { return at(p)->get<ke::UIText>()->color.a; }
  SetOptions& opts() { return *at("Opts")->get<SetOptions>(); }
};

// The keys store "off": a missing key reads as 0 and leaves the option on, while 1 mutes the sound
// or lowers the quality.
TEST_F(Parts, AFreshStoreIsFullQualityWithSoundAndMusicOn) {
  open();
  EXPECT_EQ(e->platform().qualityLevel, 0);
  EXPECT_EQ(db(ke::MixGroup::Sfx), 0.0f);
  EXPECT_EQ(db(ke::MixGroup::Music), 0.0f);
  for (const char* l : {"Canvas/Q", "Canvas/S", "Canvas/M"}) EXPECT_EQ(alpha(l), 1.0f) << l;
}

TEST_F(Parts, EachToggleIsSavedAndAppliedAtOnce) {
  // A toggle that merely flipped zero and non-zero would write 0 here. Only 1 counts as off, so 2
  // means sound on and the first press must store 1.
  open({{"sfx", 2}});  // 2 is not "set": the toggle writes 1
  EXPECT_EQ(db(ke::MixGroup::Sfx), 0.0f);
  opts().changesfx();
  EXPECT_EQ(e->store().getInt("sfx"), 1);
  EXPECT_EQ(db(ke::MixGroup::Sfx), SetOptions::kMutedDb);
  EXPECT_EQ(alpha("Canvas/S"), 0.5f);
  EXPECT_EQ(db(ke::MixGroup::Music), 0.0f) << "the music has its own mixer";
  opts().changesfx();
  EXPECT_EQ(e->store().getInt("sfx"), 0);
  EXPECT_EQ(db(ke::MixGroup::Sfx), 0.0f);
  EXPECT_EQ(alpha("Canvas/S"), 1.0f);

  opts().changeMusic();
  EXPECT_EQ(db(ke::MixGroup::Music), SetOptions::kMutedDb);
  EXPECT_EQ(alpha("Canvas/M"), 0.5f);
  opts().changeQuality();
  EXPECT_EQ(e->store().getInt("quality"), 1);
  EXPECT_EQ(e->platform().qualityLevel, 1);
  EXPECT_EQ(alpha("Canvas/Q"), 0.5f);
}

TEST_F(Parts, SavedOptionsAreAppliedWhenTheScreenStarts) {
  // Nothing is toggled here, so the mixer and quality values can only come from the scene's start.
  // A stored 0 behaves like a missing key.
  open({{"quality", 1}, {"music", 1}, {"sfx", 0}});
  EXPECT_EQ(e->platform().qualityLevel, 1);
  EXPECT_EQ(db(ke::MixGroup::Music), SetOptions::kMutedDb);
  EXPECT_EQ(db(ke::MixGroup::Sfx), 0.0f);
}

TEST_F(Parts, TranslatedTextsByLanguage) {
  struct Case {
    const char* language;
    int english;
    const char* hello;
  } cases[] = {{"French", 0, "Bonjour"}, {"German", 0, "Hallo"}, {"Russian", 0, "Privet"},
               {"English", 0, "Hello"},  {"ChineseTraditional", 0, "Hello"}, {"ChineseSimplified", 0, "Ni hao"},
               {"Spanish", 0, "Hello"},  // an empty entry keeps the scene's text
               {"French", 1, "Hello"}};  // "english" at 1 keeps English whatever the system says
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Each language gets its own engine and store, so neither a text already translated nor an
    // "english" value carries over from the case before.
    test::GameFixture fresh{false};
    ke::Engine& en = fresh.boot();
    en.platform().language = c.language;
    en.store().setInt("english", c.english);
    fresh.addSceneFile(test::testFile("menus/fixtures/menu_parts.json"));
    ASSERT_TRUE(fresh.load("menu_parts"));
    fresh.frames(1);
    EXPECT_EQ(en.world().findPath("Canvas/Hello")->get<ke::UIText>()->text, c.hello);
    // This text has to stay as the scene wrote it in every one of the languages.
    EXPECT_EQ(en.world().findPath("Canvas/Blank")->get<ke::UIText>()->text, "Kept");
  }
  // Languages the table above leaves out, checked by entry number alone. Dutch has no entry of its
  // own and falls back to 0.
  EXPECT_EQ(languageEntry("Italian"), 4);
  EXPECT_EQ(languageEntry("Japanese"), 6);
  EXPECT_EQ(languageEntry("Portuguese"), 7);
  EXPECT_EQ(languageEntry("Dutch"), 0);
}

TEST_F(Parts, KeyDrivenComponents) {
  open({{"flagA", 1}, {"flagB", 2}, {"keep", 7}});
  g.frames(1);
  EXPECT_EQ(at("Gone"), nullptr) << "the key holds 1";
  EXPECT_NE(at("Stays"), nullptr) << "2 is not set";
  // activateOnPrefs acts each time it is enabled.
  EXPECT_FALSE(at("On")->activeSelf());
  at("Switch")->setActive(true);
  EXPECT_TRUE(at("On")->activeSelf());
  EXPECT_FALSE(at("Off")->activeSelf());
  // On is hidden by hand and Switch turned off, so that the next setActive(true) is a real change
  // and enables the component again. If On stayed hidden only because nothing had run, the check
  // would prove nothing.
  at("On")->setActive(false);
  at("Switch")->setActive(false);
  e->store().setInt("flagA", 0);
  at("Switch")->setActive(true);
  EXPECT_FALSE(at("On")->activeSelf()) << "with its key at 0 it changes nothing";
  // resetPref: one key, then everything.
  auto* r = at("Reset")->get<resetPref>();
  // go and resetall work as requests: the test raises one, the next frame does the work and lowers
  // it again. go clears flagB alone and leaves keep at 7; resetall then empties that as well.
  r->go = true;
  g.frames(1);
  EXPECT_FALSE(r->go);
  EXPECT_EQ(e->store().getInt("flagB"), 0);
  EXPECT_EQ(e->store().getInt("keep"), 7);
  r->resetall = true;
  g.frames(1);
  EXPECT_FALSE(r->resetall);
  EXPECT_EQ(e->store().getInt("keep"), 0);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The sentence form is translated and its number carried over as written, so "1.5" stays "1.5" and
// does not become "1,5". "time" and "times" both lead to "fois", and a text that fits no form
// comes back unchanged.
TEST(ObjectiveTexts, ShownInFrenchByTheirForms) {
  test::GameFixture g{false};
  ke::Engine& e = g.boot();
  e.platform().language = "French";
  struct Case {
    const char* english;
    const char* french;
  } cases[] = {{"Finish in 20 seconds", "Finir en 20 secondes"},
               {"Collect Item 2", "Ramasser l'objet 2"},
               {"Collide 0 time", "Heurter 0 fois"},
               {"Collide less than 7 times", "Heurter moins de 7 fois"},
               {"Brake less than 1.5 seconds", "Freiner moins de 1.5 secondes"},
               {"Shoot less than 1 time", "Tirer moins de 1 fois"},
               {"Shoot less than 3 times", "Tirer moins de 3 fois"},
               {"Follow directions", "Suivre les indications"},
               {"Something else", "Something else"}};
  for (const Case& c : cases) EXPECT_EQ(objectiveShown(e, c.english), c.french) << c.english;
  // No scene is loaded in this test: the functions ask the engine for its language on each call,
  // so the change takes effect at once.
  e.platform().language = "English";
  EXPECT_EQ(objectiveShown(e, "Collect Item 2"), "Collect Item 2");
  EXPECT_EQ(englishOrFrench(e, "Your Best : ", "Ton record : "), "Your Best : ");
}

}  // namespace
}  // namespace kestrel
