// The local leaderboards stand-in: seeded boards, answers after a latency and only online, idempotent posting that
// keeps the better time, the injected faults, and the file beside the saved progress.
#include <gtest/gtest.h>

#include <fstream>

#include "services/LocalLeaderboards.hpp"
#include "services/leaderboard_ids.hpp"
#include "support/game_fixture.hpp"

namespace kestrel {
namespace {

struct Boards : ::testing::Test {
  test::GameFixture g{false};
  LocalLeaderboards* lb = nullptr;
  const std::string id3 = leaderboardId(3);

  void SetUp() override { boot(); }
  void boot(bool restart = false) {
    ke::Engine& e = restart ? g.restartProcess() : g.boot();
    lb = dynamic_cast<LocalLeaderboards*>(e.module<LeaderboardClient>());
    // A failed ASSERT leaves only this helper. From SetUp that still skips the test body, but a
    // body that calls boot(true) would run on.
    ASSERT_NE(lb, nullptr);
  }
  void online(bool on) { g.engine().platform().internetReachable = on; }
  // Goes online first, because a sign-in asked for offline is never answered, then waits 0.2 s so
  // that the answer is in before the caller goes on.
  void signIn() {
    online(true);
    lb->initialise();
    lb->connect();
    lb->authenticate();
    g.seconds(0.2f);
  }
  // The local player's row on the service (not the cache).
  std::vector<ScoreRecord> mine(const std::string& id) {
    // Empty while the player has no time on the board. More than one row would mean that a post
    // was added instead of merged.
    std::vector<ScoreRecord> out;
    for (auto& r : lb->boardRows(id))
      if (r.localPlayer) out.push_back(r);
    return out;
  }
};

TEST(LeaderboardIds, NamesAndIdsPerLevel) {
  EXPECT_EQ(leaderboardName(7), "BEST TIME LV7");
  EXPECT_EQ(levelOfLeaderboardName("BEST TIME LV35"), 35);
  // In turn: below the range, above it, no number, a trailing letter, and the wrong case. 0 can
  // stand for "no such board" because levels run from 1 to 35.
  for (const char* bad : {"BEST TIME LV0", "BEST TIME LV36", "BEST TIME LV", "BEST TIME LV3x", "best time lv3"})
    EXPECT_EQ(levelOfLeaderboardName(bad), 0) << bad;
  EXPECT_NE(leaderboardId(1), leaderboardId(2));
  EXPECT_TRUE(leaderboardId(0).empty());
  EXPECT_TRUE(leaderboardId(36).empty());
}

TEST_F(Boards, EveryBoardIsSeededWithRankedRivalsOnce) {
  for (int n : {1, 3, 35}) {
    auto rows = lb->boardRows(leaderboardId(n));
    ASSERT_EQ(rows.size(), size_t(LocalLeaderboards::kRivalsPerBoard)) << n;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Ranks count from 1, so row 0 has rank 1. Lower times come first, and equal neighbours are
      // allowed.
      EXPECT_EQ(rows[i].rank, int(i) + 1);
      EXPECT_FALSE(rows[i].localPlayer);
      if (i) { EXPECT_GE(rows[i].value, rows[i - 1].value); }
    }
  }
  EXPECT_TRUE(lb->persistent());
  auto before = lb->boardRows(id3);
  boot(true);  // a new run on the same file: nothing seeded twice
  EXPECT_EQ(lb->boardRows(id3).size(), before.size());
  EXPECT_EQ(lb->boardRows(id3)[0].value, before[0].value);
}

TEST_F(Boards, SignInNeedsTheInternetAndAnswersComeLater) {
  online(false);
  lb->initialise();
  lb->connect();
  lb->authenticate();
  // A full second is well past the 0.2 s in which signIn gets its answer, so a missing answer here
  // is not just a late one.
  g.seconds(1);
  EXPECT_FALSE(lb->isConnected()) << "offline, the sign-in answer never comes";
  signIn();
  EXPECT_TRUE(lb->isConnected());

  lb->loadTopScores(id3, 5);
  EXPECT_TRUE(lb->getLeaderboard(id3).empty()) << "nothing is cached at the moment of asking";
  // One frame is shorter than the latency, so the cache is still empty; the 0.15 s that follow
  // bring the answer in.
  g.frames(1);
  EXPECT_TRUE(lb->getLeaderboard(id3).empty());
  g.seconds(0.15f);
  LeaderboardRecord b = lb->getLeaderboard(id3);
  ASSERT_FALSE(b.empty());
  auto leader = lb->scoreAtRank(b, 1);
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->value, lb->boardRows(id3)[0].value);
  EXPECT_TRUE(lb->scoreAtRank(b, 5));
  // Five rows were asked for, so rank 6 is absent from the cache although the board has more to
  // rank.
  EXPECT_FALSE(lb->scoreAtRank(b, 6));
  EXPECT_FALSE(lb->currentPlayerScore(b)) << "the player has no time on this board";
}

TEST_F(Boards, PostingIsIdempotentAndKeepsTheBetterTime) {
  signIn();
  // Both posts are sent before either is answered, so the merging has to hold for posts still
  // under way as well as for a later repeat.
  lb->submitScore(id3, 1500);
  lb->submitScore(id3, 1500);
  g.seconds(0.2f);
  ASSERT_EQ(mine(id3).size(), 1u);
  EXPECT_EQ(mine(id3)[0].value, 1500);
  lb->submitScore(id3, 1700);  // worse: kept out
  g.seconds(0.2f);
  EXPECT_EQ(mine(id3)[0].value, 1500);
  // 1234 beats 1500, so the value changes while the row count stays at one.
  lb->submitScore(id3, 1234);
  g.seconds(0.2f);
  ASSERT_EQ(mine(id3).size(), 1u);
  EXPECT_EQ(mine(id3)[0].value, 1234);
  EXPECT_TRUE(mine(leaderboardId(4)).empty()) << "boards are kept apart";
  // The cache follows when asked.
  lb->updatePlayerScoreLocally({id3});
  g.seconds(0.2f);
  auto p = lb->currentPlayerScore({id3});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->value, 1234);
  // The rank depends on the seeded rivals, so it is compared with the service's own row and not
  // with a fixed number.
  EXPECT_EQ(p->rank, mine(id3)[0].rank);
  // Kept across runs.
  boot(true);
  EXPECT_EQ(mine(id3)[0].value, 1234);
}

TEST_F(Boards, FaultsSlowLostAndFailed) {
  signIn();
  // Slow: nothing before the latency, everything after it.
  lb->faults().latencySeconds = 3;
  lb->loadTopScores(id3, 3);
  g.seconds(2.5f);
  EXPECT_TRUE(lb->getLeaderboard(id3).empty());
  // 2.5 s and 0.6 s make 3.1 s, just past the 3 s latency.
  g.seconds(0.6f);
  EXPECT_FALSE(lb->getLeaderboard(id3).empty());
  // The 0.2 s waits below count on this short latency; with 3 s left in place, every later answer
  // would still be on its way when checked.
  lb->faults().latencySeconds = 0.1f;
  // Lost: the next answer never comes, the one after does.
  lb->faults().loseAnswers = 1;
  lb->submitScore(id3, 1400);
  g.seconds(0.2f);
  EXPECT_TRUE(mine(id3).empty());
  // The one lost answer was used up by the first post, so the same time sent again gets through
  // and makes a single row.
  lb->submitScore(id3, 1400);
  g.seconds(0.2f);
  ASSERT_EQ(mine(id3).size(), 1u);
  // Failed post: refused by the service, nothing written.
  lb->faults().failPosts = 1;
  // 1000 would beat 1400, so only the refusal can keep it out, not the rule of the better time.
  lb->submitScore(id3, 1000);
  g.seconds(0.2f);
  EXPECT_EQ(mine(id3)[0].value, 1400);
  // Offline at the moment of the answer: lost too.
  lb->submitScore(id3, 1100);
  // The post leaves while online and the connection drops before its answer is due. The last wait,
  // online again, shows that the answer is not delivered late.
  online(false);
  g.seconds(0.2f);
  online(true);
  g.seconds(0.2f);
  EXPECT_EQ(mine(id3)[0].value, 1400);
  // Sign-in refused.
  lb->signOut();
  // The sign-out comes first so that the session from signIn cannot be mistaken for the result of
  // the refused attempt.
  lb->faults().refuseSignIn = true;
  lb->authenticate();
  g.seconds(0.2f);
  EXPECT_FALSE(lb->isConnected());
}

TEST_F(Boards, IdsAreDataNeverSql) {
  signIn();
  // Pasted into a statement, this id would end the string and delete the scores, and the one with
  // OR 1=1 would match every row. As plain data, both merely name boards that do not exist.
  const std::string hostile = "x'); DELETE FROM scores; --";
  lb->submitScore(hostile, 1);
  lb->loadTopScores(hostile, 5);
  lb->loadPlayerCenteredScores("' OR 1=1 --", 5);
  g.seconds(0.2f);
  EXPECT_EQ(lb->boardRows(id3).size(), size_t(LocalLeaderboards::kRivalsPerBoard)) << "nothing deleted";
  EXPECT_TRUE(lb->boardRows(hostile).empty()) << "an unknown board takes no score";
  EXPECT_TRUE(lb->getLeaderboard(hostile).empty());
  EXPECT_EQ(lb->postsMade(), 0);
}

TEST_F(Boards, ShowRequestsOnlyWhenSignedInAndOnline) {
  lb->showLeaderboard("BEST TIME LV3");
  EXPECT_EQ(lb->takeShowRequest(), "") << "signed out: the client shows nothing";
  signIn();
  lb->showLeaderboard("BEST TIME LV3");
  // Asked for while the board's request still waits, this one neither replaces it nor queues
  // behind it: the next take gives the board, the one after an empty string.
  lb->showLeaderboardsScreen();
  EXPECT_EQ(lb->takeShowRequest(), "BEST TIME LV3");
  EXPECT_EQ(lb->takeShowRequest(), "") << "handed over once";
  lb->showLeaderboardsScreen();
  EXPECT_EQ(lb->takeShowRequest(), "*");
}

TEST(BoardsFile, AnUnreadableFileIsMovedAsideAndTheBoardsStartAgain) {
  test::GameFixture g{false};
  // The damaged file has to be in place before boot, since the boards are opened while the engine
  // starts.
  std::filesystem::create_directories(g.dataDir());
  const auto file = g.dataDir() / LocalLeaderboards::kFileName;
  {
    std::ofstream f(file, std::ios::binary);
    f << std::string(5000, 'x');
  }
  ke::Engine& e = g.boot();
  auto* lb = dynamic_cast<LocalLeaderboards*>(e.module<LeaderboardClient>());
  ASSERT_NE(lb, nullptr);
  EXPECT_TRUE(lb->persistent());
  EXPECT_EQ(lb->boardRows(leaderboardId(1)).size(), size_t(LocalLeaderboards::kRivalsPerBoard));
  // The old bytes are kept under a new name, which frees the usual name for the newly seeded
  // boards.
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt-1"));
}

}  // namespace
}  // namespace kestrel
