/*
 * Follows a level's dialogue from the first typed character to the moment the level runs again.
 * Lines are put into the level controller before its first frame, then the tests step time and
 * watch textState (the index of the current line), continueSpam (the line is typed out) and the
 * time scale. Typing is measured in real time, because the game's time scale is 0 while a line is
 * shown. Other tests drive trigger zones, which release a waiting line after a delay in game time,
 * and the function that fills in default talkers in a scene document.
 */
#include <gtest/gtest.h>

#include "engine/physics/circle_collider2d.hpp"
#include "engine/scene_builder.hpp"
#include "level/filldialogue.hpp"
#include "level/triggertext.hpp"
#include "level/typing.hpp"
#include "level_flow_fixture.hpp"

namespace {

using namespace kestrel;
using test::flow::LevelFlow;

constexpr int64_t kFrame = 100000;  // 0.1 ms: fine enough to see each typing wait
// The same frame in microseconds, 100, to match the unit usWhenLength() returns.
constexpr int64_t kFrameUs = kFrame / 1000;

// Sets only the text and the trigger flag; the other fields keep the defaults that the StringBool
// test pins down.
stringbool line(const char* text, bool waitsForTrigger = false) {
  stringbool s;
  s.text = text;
  s.t = waitsForTrigger;
  return s;
}

struct Dialogue : LevelFlow {
  // Level 1 (no objectives): the dialogue starts 2 s after the level's first frame.
  void startWith(std::vector<stringbool> lines) {
    // Loading comes first because it sets m. The level's first frame has not run yet, so the lines
    // are in place before the controller looks at them.
    load("1");
    m->texts = std::move(lines);
    // Stops 0.1 s short of the start, so a test can still put a finger down or catch the very
    // first character.
    g.seconds(1.9f);
  }
  std::string shown() { return textAt("Canvas/Dialogue/Line"); }
  // Runs 0.1 ms frames until the line reads `n` characters; returns the real time then, in microseconds.
  int64_t usWhenLength(size_t n) {
    // The cap of 50000 frames is 5 s of time, so a line that never grows fails the check below
    // instead of hanging the run.
    for (int i = 0; i < 50000 && shown().size() < n; ++i) g.frames(1, kFrame);
    EXPECT_EQ(shown().size(), n);
    return e().time().realNs / 1000;
  }
  // Waits until the line is typed out, then a few frames more, so that a tap counts as the next one.
  void typedOut() {
    ASSERT_TRUE(g.framesUntil([&] { return m->continueSpam; }));
    g.frames(3);
  }
};

TEST(StringBool, DefaultsOfALineWrittenWithOnlyItsText) {
  stringbool s;
  ke::LoadContext ctx;
  // Reads a line whose JSON has only "text". Whatever the document leaves out must keep the value
  // the struct was constructed with.
  ke::Codec<stringbool>::read(nlohmann::json{{"text", "Hello"}}, s, ctx);
  EXPECT_EQ(s.text, "Hello");
  EXPECT_EQ(s.talker, "[DEV]");
  EXPECT_EQ(s.textColour, (ke::Color{1, 1, 1, 1}));
  EXPECT_EQ(s.TalkerColour, (ke::Color{1, 1, 1, 1}));
  EXPECT_FALSE(s.t);
  EXPECT_FALSE(s.camerazoom);
  EXPECT_EQ(s.camerasize, 0.0f);
  EXPECT_EQ(s.timeWaitToSpamText, 0.0f);
}

TEST_F(Dialogue, TypesAt28MsPerCharacterWithoutATouch) {
  startWith({line("ABCDEFGHIJ")});
  // Timing starts at the first character, so the wait before the dialogue doesn't enter the
  // measurements.
  int64_t last = usWhenLength(1);
  EXPECT_EQ(e().time().timeScale, 0.0f) << "the game stands still while a line is shown";
  EXPECT_TRUE(path("Canvas/Dialogue")->activeSelf());
  for (size_t n = 2; n <= 10; ++n) {
    const int64_t at = usWhenLength(n);
    // A character is noticed only at the end of a frame, so a 28000 us wait measures between 28000
    // and 28100. The centre of 28050 with a tolerance of 51 accepts just that span: never early,
    // at most one frame late.
    EXPECT_NEAR(at - last, 28000 + kFrameUs / 2, kFrameUs / 2 + 1) << "character " << n;
    last = at;
  }
  EXPECT_FALSE(m->continueSpam);
  // 279 frames make 27.9 ms, just under the wait that follows the last character. The three frames
  // after that bring it to 28.2 ms, just over.
  g.frames(int(27900 / kFrameUs), kFrame);
  EXPECT_FALSE(m->continueSpam);
  g.frames(int(300 / kFrameUs), kFrame);
  EXPECT_TRUE(m->continueSpam) << "the wait after the last character ends the line";
}

TEST_F(Dialogue, ATouchSpeedsTypingUpFromTheSeventhCharacter) {
  startWith({line("ABCDEFGHIJ")});
  g.hold();
  int64_t last = usWhenLength(1);
  for (size_t n = 2; n <= 10; ++n) {
    const int64_t at = usWhenLength(n);
    // Characters 1 to 7 follow each other at 0.028 s; from the seventh on they come at 0.002 s.
    const int64_t want = n <= 7 ? 28000 : 2000;
    // n is the character that arrives, so the gaps before characters 2 to 7 are the slow ones, six
    // in all, and the gap before character 8 is the first fast one.
    EXPECT_NEAR(at - last, want + kFrameUs / 2, kFrameUs / 2 + 1) << "character " << n;
    last = at;
  }
}

TEST(Typing, StepsCountSixteenBitUnits) {
  EXPECT_EQ(typing::steps("abc").size(), 3u);
  EXPECT_EQ(typing::steps("\xC3\xA9t\xC3\xA9").size(), 3u);     // été
  // The literal is split before the b because a hex escape takes every hex digit that follows it,
  // and b is one. The rocket's four bytes count as two units, which with a and b makes 4.
  EXPECT_EQ(typing::steps("a\xF0\x9F\x9A\x80" "b").size(), 4u);  // a rocket b: the rocket is a pair
  std::string rebuilt;
  // Joining the steps must give back the original bytes, even where one character is spread over
  // two steps.
  for (const auto& s : typing::steps("\xC3\xA9t\xF0\x9F\x9A\x80")) rebuilt += s.bytes;
  EXPECT_EQ(rebuilt, "\xC3\xA9t\xF0\x9F\x9A\x80");
}

TEST_F(Dialogue, AFingerHeldAtTheEndOfTypingDelaysTheNextLine) {
  startWith({line("Hi"), line("There")});
  g.hold();
  typedOut();
  // The finger has been down since before the line began, so a full second of holding must not
  // count as the tap that moves on.
  g.seconds(1.0f);
  EXPECT_EQ(m->textState, 0);
  EXPECT_EQ(shown(), "Hi");
  g.lift();
  g.seconds(0.5f);
  EXPECT_EQ(m->textState, 0) << "lifting is not a tap";
  g.tap();
  g.frames(1);
  EXPECT_EQ(m->textState, 1);
  typedOut();
  EXPECT_EQ(shown(), "There");
  g.tap();
  g.frames(2);
  EXPECT_EQ(e().time().timeScale, 1.0f) << "after the last line the level runs";
  EXPECT_FALSE(path("Canvas/Dialogue")->activeSelf());
}

TEST_F(Dialogue, TalkerAndColoursComeFromTheLine) {
  stringbool s = line("Go");
  s.talker = "Kestrel";
  s.textColour = {1, 0.5f, 0, 1};
  s.TalkerColour = {0, 1, 1, 1};
  startWith({s});
  ASSERT_TRUE(g.framesUntil([&] { return m->continueSpam; }));
  EXPECT_EQ(textAt("Canvas/Dialogue/Talker"), "Kestrel");
  EXPECT_EQ(path("Canvas/Dialogue/Line")->get<ke::UIText>()->color, (ke::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(path("Canvas/Dialogue/Talker")->get<ke::UIText>()->color, (ke::Color{0, 1, 1, 1}));
}

TEST_F(Dialogue, AFinishedLevelShowsNoLine) {
  load("1");
  // Marks level 1 as finished before its first frame. It comes after load(), which boots the
  // engine that prefs() needs.
  prefs().setInt("level1", 1);
  m->texts = {line("Never")};
  // Well past the 2 s at which a line would have started, so the empty text is not just an early
  // look.
  g.seconds(2.5f);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(e().time().timeScale, 1.0f);
  EXPECT_FALSE(path("Canvas/Dialogue")->activeSelf());
}

TEST_F(Dialogue, ATriggerWithJumpSkipsALineAfterEveryLine) {
  startWith({line("a"), line("b", true), line("c"), line("d"), line("e")});
  typedOut();
  g.tap();
  g.frames(3);
  EXPECT_EQ(e().time().timeScale, 1.0f) << "a line waiting for a trigger lets the level run";
  // Both fields are set between frames, so the controller sees the jump together with the release.
  // With a jump of 1 each advance covers two places: line b gives way to index 2, and the tap
  // after that leads to index 4, passing over d.
  m->jump = 1;
  m->triggered = true;
  ASSERT_TRUE(g.framesUntil([&] { return m->continueSpam && m->textState == 2; }));
  g.frames(3);
  EXPECT_EQ(shown(), "c") << "the released line is skipped over";
  g.tap();
  ASSERT_TRUE(g.framesUntil([&] { return m->continueSpam && m->textState == 4; }));
  g.frames(3);
  EXPECT_EQ(shown(), "e") << "the jump applies to every later line";
  // The next advance from index 4 goes beyond the five lines, which ends the dialogue and clears
  // the trigger flag.
  g.tap();
  g.frames(2);
  EXPECT_FALSE(m->triggered);
  EXPECT_EQ(e().time().timeScale, 1.0f);
}

TEST_F(Dialogue, ALineWithADelayLetsTheLevelRunForThatLongInRealTime) {
  stringbool s = line("Later");
  s.timeWaitToSpamText = 2;
  startWith({s});
  // The clock now reads about 2.1 s: the dialogue is due, but its own 2 s delay has begun and the
  // game keeps running. The next checks fall at 3.8 s and 4.1 s, either side of the expected 4 s.
  g.seconds(0.2f);
  EXPECT_EQ(e().time().timeScale, 1.0f);
  g.seconds(1.7f);
  EXPECT_EQ(shown(), "");
  g.seconds(0.3f);
  EXPECT_NE(shown(), "");
  EXPECT_EQ(e().time().timeScale, 0.0f);
}

// A trigger zone whose condition names another line re-arms and releases nothing, but writes its jump anyway.
TEST_F(LevelFlow, ZoneWithANonMatchingConditionRearmsAndStillWritesJump) {
  load("1");
  g.frames(1);
  ke::GameObject* zoneObj = e().world().createObject("Zone");
  auto* zone = zoneObj->addComponent<triggertext>();
  zone->t = 0.5f;
  zone->jump = 1;
  zone->condition = 3;
  ke::GameObject* craft = e().world().createObject("Craft");
  craft->tag = "Player";
  auto* body = craft->addComponent<ke::CircleCollider2D>();
  ke::GameObject* other = e().world().createObject("Rock");
  auto* rock = other->addComponent<ke::CircleCollider2D>();

  m->textState = 2;
  zone->onTriggerEnter(*rock);
  EXPECT_FALSE(zone->has) << "only the craft fires a zone";
  zone->onTriggerEnter(*body);
  EXPECT_TRUE(zone->has);
  zone->onTriggerEnter(*body);  // a second entry while it waits does nothing more
  // Longer than the zone's 0.5 s delay, so its outcome is settled by now.
  g.seconds(0.6f);
  EXPECT_EQ(m->jump, 1);
  EXPECT_FALSE(m->triggered);
  EXPECT_FALSE(zone->has) << "armed again";

  // Clears the jump left by the first round, so that the 1 found at the end must have been written
  // again.
  m->jump = 0;
  m->textState = 3;
  zone->onTriggerEnter(*body);
  g.seconds(0.3f);
  EXPECT_FALSE(m->triggered) << "the delay runs in game time";
  g.seconds(0.3f);
  EXPECT_TRUE(m->triggered);
  EXPECT_EQ(m->jump, 1);
  // After a successful release the zone stays spent, unlike the failed round above, which armed it
  // again.
  EXPECT_TRUE(zone->has);
}

TEST_F(LevelFlow, ZoneDelayStandsStillWhileTheGameIsStopped) {
  load("1");
  g.frames(1);
  auto* zone = e().world().createObject("Zone")->addComponent<triggertext>();
  zone->t = 0.2f;
  ke::GameObject* craft = e().world().createObject("Craft");
  craft->tag = "Player";
  zone->onTriggerEnter(*craft->addComponent<ke::CircleCollider2D>());
  // The zone was entered first, so its 0.2 s delay is already pending when time stops. A whole
  // second of frames must not use any of it up.
  e().time().timeScale = 0;
  g.seconds(1.0f);
  EXPECT_FALSE(m->triggered);
  e().time().timeScale = 1;
  g.seconds(0.3f);
  EXPECT_TRUE(m->triggered) << "condition 0 releases whatever line is shown";
}

TEST(FillDialogue, FillsOnlyEmptyTalkersOnObjectsThatAskForIt) {
  nlohmann::json doc = nlohmann::json::parse(R"({"format":1,"objects":[
    {"name":"master","components":[
      {"type":"lvMaster","texts":[{"text":"a","talker":""},{"text":"b","talker":"Ace","textColour":[1,0,0,1]},{"text":"c"}]},
      {"type":"filldialogue","go":true}]},
    {"name":"other","components":[
      {"type":"lvMaster","texts":[{"text":"x","talker":""}]},{"type":"filldialogue","go":false}]}]})");
  EXPECT_EQ(fillDialogueDefaults(doc), 1);
  const auto& lines = doc["objects"][0]["components"][0]["texts"];
  EXPECT_EQ(lines[0]["talker"], "[DEV]");
  EXPECT_EQ(lines[0]["textColour"], nlohmann::json::array({1, 1, 1, 1}));
  EXPECT_EQ(lines[0]["TalkerColour"], nlohmann::json::array({1, 1, 1, 1}));
  EXPECT_EQ(lines[1]["textColour"], nlohmann::json::array({1, 0, 0, 1})) << "a named talker keeps its colours";
  // A missing "talker" key is not the same as an empty one: the third line is left as it was.
  EXPECT_FALSE(lines[2].contains("talker"));
  EXPECT_EQ(doc["objects"][1]["components"][0]["texts"][0]["talker"], "") << "go is not set there";
  // The filled line no longer has an empty talker, so there is nothing left to match. The empty
  // one on the other object still doesn't count.
  EXPECT_EQ(fillDialogueDefaults(doc), 0) << "a second run changes nothing";
}

}  // namespace

// At 60 frames a second, 0.002 s per character is many characters a frame: a 51-character line typed with a finger
// down takes about 6 x 0.028 + 45 x 0.002 s, not one frame per character.
TEST_F(Dialogue, FastTypingFitsSeveralCharactersIntoAFrame) {
  startWith({line("Fifty-one characters of dialogue, typed fast here!!")});
  ASSERT_EQ(std::string("Fifty-one characters of dialogue, typed fast here!!").size(), 51u);
  g.hold();
  // Frames are counted from the first visible text, which keeps the start delay out of the total.
  ASSERT_TRUE(g.framesUntil([&] { return !shown().empty(); }));
  int frames = 0;
  while (!m->continueSpam && frames < 200) {
    g.frames(1);
    ++frames;
  }
  EXPECT_EQ(shown().size(), 51u);
  // This comes to 0.258 s, or 15 whole frames at 60 a second, so 12 to 18 frames pass. One
  // character per frame would need about 50.
  const double seconds = 6 * 0.028 + 45 * 0.002;
  EXPECT_LE(frames, int(seconds * 60) + 3) << "typed in " << frames << " frames";
  EXPECT_GE(frames, int(seconds * 60) - 3);
}
