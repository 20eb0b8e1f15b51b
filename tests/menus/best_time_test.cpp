// The best-time boxes and the leaderboard screen on the real LevelSelector scene, against the local leaderboards.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/loadlevel.hpp"
#include "menus/besttime.hpp"
#include "services/LocalLeaderboards.hpp"
#include "services/leaderboard_ids.hpp"
#include "support/game_fixture.hpp"

namespace kestrel {
namespace {

// Times are saved as floats, and 15.2f widened to double is about 15.1999998. A bare cut would
// give 15.19, so the float's error has to be absorbed, while 12.349 must still drop to 12.34 and
// 9.999 to 9.99 instead of rounding up to 10.
TEST(BestTimeText, HundredthsCutTowardZeroWithoutTrailingZeros) {
  struct Case {
    double seconds;
    const char* text;
    int64_t hundredths;
  } cases[] = {{12.349, "12.34", 1234}, {double(15.2f), "15.2", 1520}, {21.5, "21.5", 2150},
               {double(13.7f), "13.7", 1370}, {9.999, "9.99", 999}, {30, "30", 3000}, {0, "0", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(besttime::hundredthsText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(besttime::hundredths(c.seconds), c.hundredths) << c.seconds;
  }
}

// Call boot() first, as e and lb are null until then. Network state, saved values and earlier
// posts come next, and open() last, because the boxes start working as soon as the selector is
// loaded.
struct Selector : ::testing::Test {
  test::GameFixture g;
  ke::Engine* e = nullptr;
  LocalLeaderboards* lb = nullptr;
  const std::string id3 = leaderboardId(3);

  void boot(bool render = false) {
    e = &g.boot(render);
    lb = dynamic_cast<LocalLeaderboards*>(e->module<LeaderboardClient>());
    e->store().setInt("1st", 1);  // the introduction has been seen
    // Levels 1 to 3 count as finished but only level 3 gets a time, so level 1 can stand for a
    // finished level without one. 12.349 s shows as 12.34 and is posted as 1234.
    for (int n = 1; n <= 3; ++n) e->store().setInt("level" + std::to_string(n), 1);
    e->store().setFloat("scorelv3", 12.349f);
  }
  void online(bool on) { e->platform().internetReachable = on; }
  // Signs in and posts a time for the player before the selector opens (as from another device).
  void postBefore(int64_t hundredths) {
    // Signing in takes these steps in this order, and its answer needs some frames to arrive. The
    // second wait does the same for the score, so that the board holds it before the selector
    // opens.
    online(true);
    lb->initialise();
    lb->connect();
    lb->authenticate();
    g.seconds(0.2f);
    lb->submitScore(id3, hundredths);
    g.seconds(0.2f);
  }
  void open() {
    g.startLoader()->get<loadlevel>()->prevlevel = "TitleScreen";
    ASSERT_TRUE(g.load("LevelSelector"));
  }
  ke::GameObject* at(const std::string& path) { return e->world().findPath(path); }
  std::string text(const std::string& path) {
    ke::GameObject* o = at(path);
    auto* t = o ? o->get<ke::UIText>() : nullptr;
    return t ? t->text : "<none>";
  }
  std::string you(int n) { return text("Canvas/Panel/Level" + std::to_string(n) + "/Best/Box/You"); }
  // Also false when the path finds nothing, so a false result alone does not prove that the object
  // exists and is hidden.
  bool active(const std::string& path) { return at(path) && at(path)->activeInHierarchy(); }
  // Without a row for the player this returns a default record, whose value the tests expect to be
  // -1. That keeps "nothing posted" apart from a posted 0.
  ScoreRecord mineOn(const std::string& id) {
    for (auto& r : lb->boardRows(id))
      if (r.localPlayer) return r;
    return {};
  }
  // Turns the limit into frames at 60 a second, so 10 s allows 600 frames. The result is false if
  // p never held in that time.
  bool until(const std::function<bool()>& p, float maxSeconds) {
    return g.framesUntil(p, int(maxSeconds * 60));
  }
};

TEST_F(Selector, OnlineTheBestIsPostedThenTheLeaderAndTheRankShow) {
  boot();
  online(true);
  open();
  g.seconds(0.45f);
  EXPECT_FALSE(active("Canvas/Panel/Level3/Best/Box")) << "the box waits half a second";
  // 0.65 s in total, just past the box's wait of half a second.
  g.seconds(0.2f);
  EXPECT_EQ(you(3), "Your Best : 12.34s");
  // rfind with position 0 tests for a prefix. The box changes from "Your Best" to "You : #" once
  // the rank is known, so this waits for the whole online exchange.
  ASSERT_TRUE(until([&] { return you(3).rfind("You : #", 0) == 0; }, 10));
  ScoreRecord me = mineOn(id3);
  EXPECT_EQ(me.value, 1234);
  EXPECT_EQ(you(3), "You : #" + std::to_string(me.rank) + "  12.34s");
  ASSERT_TRUE(active("Canvas/Panel/Level3/Best/Leader"));
  // Rows come best first, so index 0 is the leader.
  ScoreRecord leader = lb->boardRows(id3)[0];
  EXPECT_TRUE(leader.localPlayer) << "12.34 s beats every rival";
  EXPECT_EQ(text("Canvas/Panel/Level3/Best/Leader/Text"),
            "#1  " + leader.playerName + "\n" + besttime::hundredthsText(double(leader.value) / 100) + "s");
  EXPECT_EQ(at("Canvas/Panel/Level3/Best/Leader/Back")->get<ke::UIRect>()->sizeDelta.y, 70.0f);
  // A finished level without a saved time posts nothing (not a perfect 0); an unfinished level's box stays hidden.
  EXPECT_EQ(mineOn(leaderboardId(1)).value, -1);
  EXPECT_EQ(you(1), "Your Best : 0s");
  EXPECT_FALSE(active("Canvas/Panel/Level4/Best/Box"));
  EXPECT_EQ(mineOn(leaderboardId(4)).value, -1);
}

TEST_F(Selector, OfflineOnlyTheSavedBestShowsAndNothingIsPosted) {
  boot();
  online(false);
  open();
  g.seconds(3);
  EXPECT_EQ(you(3), "Your Best : 12.34s");
  EXPECT_FALSE(active("Canvas/Panel/Level3/Best/Leader"));
  EXPECT_EQ(lb->postsMade(), 0);
  EXPECT_EQ(at("Canvas/Panel/Level3/Best")->get<besttime>()->lv, 0) << "set only when the online part starts";
}

TEST_F(Selector, ABetterTimeOnTheBoardIsKeptAndShown) {
  boot();
  // 1000 is 10 s and beats the saved 12.34 s, as less is better. The posts are counted after this
  // call, so the setup's own post does not blur the comparison.
  postBefore(1000);
  const int posts = lb->postsMade();
  open();
  ASSERT_TRUE(until([&] { return you(3).rfind("You : #", 0) == 0; }, 10));
  EXPECT_EQ(lb->postsMade(), posts) << "the board's better time is not overwritten";
  EXPECT_EQ(you(3), "You : #1  10s");
  EXPECT_EQ(mineOn(id3).value, 1000);
}

TEST_F(Selector, TheSameBestOnTheBoardIsNotPostedAgain) {
  boot();
  // 1234 is exactly what the saved 12.349 s cuts to, so the two are equal in hundredths although
  // the float holds more.
  postBefore(1234);
  const int posts = lb->postsMade();
  open();
  ASSERT_TRUE(until([&] { return you(3).rfind("You : #", 0) == 0; }, 10));
  EXPECT_EQ(lb->postsMade(), posts);
  // The rivals plus a single row for the player: a second post must not have added another.
  EXPECT_EQ(lb->boardRows(id3).size(), size_t(LocalLeaderboards::kRivalsPerBoard + 1));
}

// Answers that come late or never only delay the rank: the box polls until the board shows the local best.
void slowOrLost(Selector& s, float latency, int lose) {
  // A failed ASSERT leaves only this helper, not the test that called it, so no test should go on
  // working after the call.
  s.boot();
  s.online(true);
  s.open();
  s.g.seconds(0.45f);  // signed in by now; a slow sign-in would end the boxes at once (offline for them)
  s.lb->faults().latencySeconds = latency;
  s.lb->faults().loseAnswers = lose;
  // The 240 s are game time run as frames, generous enough for repeated polls with slow or lost
  // answers.
  ASSERT_TRUE(s.until([&] { return s.you(3).rfind("You : #", 0) == 0; }, 240)) << s.you(3);
  EXPECT_EQ(s.mineOn(s.id3).value, 1234);
}

TEST_F(Selector, SlowAnswersOnlyDelayTheRank) { slowOrLost(*this, 1.0f, 0); }
TEST_F(Selector, LostAnswersOnlyDelayTheRank) { slowOrLost(*this, 0.1f, 8); }

TEST_F(Selector, TheBoxOpensTheLevelsBoardWithThePlayersRowHighlighted) {
  boot();
  online(true);
  open();
  g.seconds(0.3f);
  // Pressed before the online part has set the box's level: still the board of this card, never "LV0".
  at("Canvas/Panel/Level3/Best")->get<ke::UIButton>()->press();
  g.seconds(1);
  ASSERT_TRUE(active("Canvas/Screens/Leaderboard"));
  EXPECT_EQ(text("Canvas/Screens/Leaderboard/Panel/Level"), "LEVEL 3");
  const std::string row = "Canvas/Screens/Leaderboard/Panel/Row";
  // Row0 to Row9 hold the top ten. Row10 is the extra row for a player ranked below them, so it
  // stays hidden here.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(active(row + std::to_string(i))) << i;
  EXPECT_FALSE(active(row + "10"));
  g.seconds(3);  // the box has posted 12.34 meanwhile; the screen reads the cache again
  at("Canvas/Screens")->get<ke::Animator>()->setTrigger("close");
  g.frames(2);
  EXPECT_FALSE(active("Canvas/Screens/Leaderboard"));
  at("Canvas/Panel/Level3/Best")->get<ke::UIButton>()->press();
  g.seconds(1);
  const int rank = mineOn(id3).rank;
  ASSERT_GE(rank, 1);
  ASSERT_LE(rank, 10);
  // Ranks start at 1 and rows at 0, so rank 1 lights up Row0. The comparison also demands that no
  // other row is highlighted.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(active(row + std::to_string(i) + "/Highlight"), i == rank - 1) << i;
  EXPECT_EQ(text(row + std::to_string(rank - 1) + "/Time"), "12.34s");
  EXPECT_EQ(text(row + std::to_string(rank - 1) + "/Name"), "You");
}

TEST_F(Selector, APlayerOutsideTheTopTenGetsARowOfTheirOwn) {
  boot();
  // Replaces the 12.349 from boot() before the selector reads it. 99.5 s is slower than every
  // rival, which makes the player's rank the number of rivals plus one.
  e->store().setFloat("scorelv3", 99.5f);
  online(true);
  open();
  ASSERT_TRUE(until([&] { return you(3).rfind("You : #", 0) == 0; }, 10));
  at("Canvas/Panel/Level3/Best")->get<ke::UIButton>()->press();
  g.seconds(1);
  const std::string row = "Canvas/Screens/Leaderboard/Panel/Row10";
  ASSERT_TRUE(active(row));
  EXPECT_TRUE(active(row + "/Highlight"));
  EXPECT_EQ(text(row + "/Rank"), "#" + std::to_string(LocalLeaderboards::kRivalsPerBoard + 1));
  EXPECT_EQ(text(row + "/Time"), "99.5s");
}

TEST_F(Selector, OfflineTheBoardScreenShowsTheSavedBest) {
  boot();
  online(false);
  open();
  g.seconds(1);
  at("Canvas/Panel/Level3/Best")->get<ke::UIButton>()->press();
  g.frames(3);
  ASSERT_TRUE(active("Canvas/Screens/Leaderboard"));
  const std::string row = "Canvas/Screens/Leaderboard/Panel/Row0";
  EXPECT_TRUE(active(row + "/Highlight"));
  EXPECT_EQ(text(row + "/Time"), "12.34s");
  EXPECT_FALSE(active("Canvas/Screens/Leaderboard/Panel/Row1"));
  EXPECT_NE(text("Canvas/Screens/Leaderboard/Panel/Status").find("Offline"), std::string::npos);
  // The back key closes it.
  e->input().pressBack();
  g.frames(2);
  // One press closes the board and must not also reach the selector, where back would open the
  // quit question.
  EXPECT_FALSE(active("Canvas/Screens/Leaderboard"));
  EXPECT_FALSE(active("Canvas/Screens/Quit"));
}

}  // namespace
}  // namespace kestrel
