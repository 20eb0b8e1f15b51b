#pragma once
// Our stand-in for the online leaderboards: real boards kept in a local SQLite file beside the saved progress
// ("leaderboards.sqlite"), one per level, each seeded once with rival pilots so that it has a leader and ranks.
// It behaves like the remote client: every request is answered after a latency of real time (so answers keep
// coming while the game is paused), only while the platform says the internet is reachable, and the answer lands in
// a cache that the game reads. Posting keeps the better (lower) time of a player: the same time posted twice is one
// row, and a worse time never replaces a better one.
//
// Faults for tests and the driver: a slower answer, the next N answers lost, the next N posts failing, sign-in
// refused.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/LeaderboardClient.hpp"

namespace ke {
class Engine;
class SqlDatabase;
}  // namespace ke

namespace kestrel {

class LocalLeaderboards : public LeaderboardClient {
 public:
  static constexpr const char* kFileName = "leaderboards.sqlite";
  static constexpr const char* kLocalPlayerName = "Pilot";
  static constexpr int kRivalsPerBoard = 14;

  struct Faults {
    float latencySeconds = 0.1f;  // every answer comes this long after its request
    int loseAnswers = 0;          // the next N answers never come
    int failPosts = 0;            // the next N posts are refused by the service
    bool refuseSignIn = false;
  };

  // `file` empty: a database in memory.
  LocalLeaderboards(ke::Engine& engine, const std::filesystem::path& file);
  ~LocalLeaderboards() override;

  void initialise() override;
  void connect() override;
  void authenticate() override;
  bool isConnected() const override { return connected_; }

  void loadAllLeaderboards() override;
  void loadPlayerCenteredScores(const std::string& boardId, int count) override;
  void loadTopScores(const std::string& boardId, int count) override;
  void updatePlayerScoreLocally(const LeaderboardRecord& board) override;
  void submitScore(const std::string& boardId, int64_t hundredths) override;

  LeaderboardRecord getLeaderboard(const std::string& boardId) const override;
  std::optional<ScoreRecord> currentPlayerScore(const LeaderboardRecord& board) const override;
  std::optional<ScoreRecord> scoreAtRank(const LeaderboardRecord& board, int rank) const override;

  void showLeaderboard(const std::string& name) override;
  void showLeaderboardsScreen() override;
  std::string takeShowRequest() override;

  void lateFrame() override;  // answers the requests that are due

  Faults& faults() { return faults_; }
  // What the service holds now (not the cache): the board's rows in rank order.
  std::vector<ScoreRecord> boardRows(const std::string& boardId) const;
  int pendingRequests() const { return int(queue_.size()); }
  int postsMade() const { return postsMade_; }
  bool persistent() const;
  // Signs out, as a player could in the service's settings.
  void signOut() { connected_ = false; }

 private:
  enum class Kind { SignIn, LoadAll, PlayerScore, TopScores, Submit };
  struct Request {
    int64_t dueNs;
    Kind kind;
    std::string board;
    int64_t value;  // a score to post, or a count of rows
  };
  struct Cached {
    std::optional<ScoreRecord> player;
    std::vector<ScoreRecord> top;
  };

  void ask(Kind kind, std::string board, int64_t value);
  void answer(const Request& r);
  bool reachable() const;
  void seed();
  std::optional<ScoreRecord> playerRow(const std::string& boardId) const;

  ke::Engine& engine_;
  std::unique_ptr<ke::SqlDatabase> db_;
  Faults faults_;
  std::deque<Request> queue_;
  std::map<std::string, Cached> cache_;
  bool allLoaded_ = false;
  bool initialised_ = false;
  bool connecting_ = false;
  bool connected_ = false;
  std::string showRequest_;
  int postsMade_ = 0;
  int64_t postCounter_ = 0;
};

}  // namespace kestrel
