#pragma once
// The online game-services client as the game's components call it: sign-in and the levels' leaderboards.
// Requests are answered later; the game never waits on a callback but reads the client's cached data after its own
// pauses, so a slow, lost or failed answer only leaves the cache as it was.
//
// The engine holds one client as a module: engine.module<LeaderboardClient>() (null when none was set up).
// Scores are times in hundredths of a second; lower is better.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/module.hpp"

namespace kestrel {

struct ScoreRecord {
  int64_t value = -1;  // hundredths of a second; -1 is no score
  int rank = 0;        // 1 is the best
  std::string playerName;
  bool localPlayer = false;
};

// A leaderboard as cached by the client: its id, empty when nothing of it is cached yet.
struct LeaderboardRecord {
  std::string id;
  bool empty() const { return id.empty(); }
};

class LeaderboardClient : public ke::Module {
 public:
  // --- sign-in ------------------------------------------------------------------------------------------------------
  virtual void initialise() = 0;  // default configuration, debug log on, active as the social platform
  virtual void connect() = 0;
  virtual void authenticate() = 0;  // answered later; the result is read through isConnected
  virtual bool isConnected() const = 0;

  // --- requests, answered into the cache ----------------------------------------------------------------------------
  virtual void loadAllLeaderboards() = 0;
  virtual void loadPlayerCenteredScores(const std::string& boardId, int count) = 0;
  virtual void loadTopScores(const std::string& boardId, int count) = 0;
  virtual void updatePlayerScoreLocally(const LeaderboardRecord& board) = 0;
  virtual void submitScore(const std::string& boardId, int64_t hundredths) = 0;

  // --- cached reads, at once ----------------------------------------------------------------------------------------
  virtual LeaderboardRecord getLeaderboard(const std::string& boardId) const = 0;
  virtual std::optional<ScoreRecord> currentPlayerScore(const LeaderboardRecord& board) const = 0;
  virtual std::optional<ScoreRecord> scoreAtRank(const LeaderboardRecord& board, int rank) const = 0;

  // --- screens ------------------------------------------------------------------------------------------------------
  virtual void showLeaderboard(const std::string& name) = 0;
  virtual void showLeaderboardsScreen() = 0;
  // The board name the last show asked for, handed over once to the screen that draws it; empty when none.
  virtual std::string takeShowRequest() = 0;
};

}  // namespace kestrel
