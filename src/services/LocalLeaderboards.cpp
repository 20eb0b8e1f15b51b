/*
 * Serves leaderboard calls from a SQL database through a delayed queue. Each request goes through
 * ask() into queue_, lateFrame() takes out those that are due, and answer() applies them to the
 * database or to cache_. The score getters read only cache_, so a post shows up there only after a
 * later load. Sign-in succeeds only if initialise() and connect() were called before its answer is
 * handled, and other requests answered before that are dropped.
 */
#include "services/LocalLeaderboards.hpp"

#include <algorithm>
#include <utility>

#include "engine/engine.hpp"
#include "engine/sql_database.hpp"
#include "services/leaderboard_ids.hpp"

namespace kestrel {

namespace {

// The scores key (board, player) is what the ON CONFLICT clause of a post relies on to keep one
// row per player. IF NOT EXISTS lets the script run on every start.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS boards(id TEXT PRIMARY KEY, name TEXT NOT NULL, level INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, name TEXT NOT NULL, local INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
    " posted INTEGER NOT NULL, PRIMARY KEY(board, player)) WITHOUT ROWID;";

// A name's position makes its player id, so "NovaVex" is rival0; reordering the list wouldn't
// rename players in a database already seeded.
constexpr const char* kRivals[LocalLeaderboards::kRivalsPerBoard] = {
    "NovaVex", "Skyla", "Orbit_K", "Mirelle", "DashRun", "Quill", "Zephyr9", "Tamsin", "Rook", "Ivo_P", "Lumen",
    "Brixa", "Castor", "Wren"};

constexpr const char* kLocalId = "local";

// Rank order on a board: lower score first, then the earlier post, then the id; window functions give the rank.
constexpr const char* kRanked =
    "SELECT p.name, s.score, p.local, ROW_NUMBER() OVER (ORDER BY s.score, s.posted, s.player) AS rank"
    " FROM scores s JOIN players p ON p.id = s.player WHERE s.board = ?1";

// Reads columns by position, so the order must match kRanked: name, score, local, rank.
ScoreRecord toRecord(const ke::SqlDatabase::Row& r) {
  ScoreRecord s;
  s.playerName = ke::SqlDatabase::asText(r[0]);
  s.value = ke::SqlDatabase::asInt(r[1]);
  s.localPlayer = ke::SqlDatabase::asInt(r[2]) == 1;
  s.rank = int(ke::SqlDatabase::asInt(r[3]));
  return s;
}

}  // namespace

LocalLeaderboards::LocalLeaderboards(ke::Engine& engine, const std::filesystem::path& file) : engine_(engine) {
  db_ = ke::SqlDatabase::open(file, [&engine](const std::string& m) { engine.log().warn(m); });
  db_->script(kSchema);
  seed();
  // Goes on from the highest stored post number, so that after a restart a new post still ranks
  // behind older ones with the same score. Seeded rows carry 0 and so win ties against the player.
  auto rows = db_->query("SELECT max(posted) FROM scores");
  if (!rows.empty()) postCounter_ = ke::SqlDatabase::asInt(rows[0][0]);
}

LocalLeaderboards::~LocalLeaderboards() = default;

bool LocalLeaderboards::persistent() const { return db_->persistent(); }

// Once per database: the 35 boards, the rival pilots and their times. Rival times follow a fixed rule from the
// level number, so every installation starts with the same boards.
void LocalLeaderboards::seed() {
  auto rows = db_->query("SELECT count(*) FROM boards");
  // A partly filled database goes on to the inserts, where OR IGNORE leaves the rows already there
  // untouched.
  if (!rows.empty() && ke::SqlDatabase::asInt(rows[0][0]) >= kLeaderboardCount) return;
  db_->transaction([this] {
    // After the first failure the && chain skips the remaining inserts, and the result is handed
    // to transaction().
    bool ok = db_->run("INSERT OR IGNORE INTO players(id, name, local) VALUES(?1, ?2, 1)",
                       {std::string(kLocalId), std::string(kLocalPlayerName)});
    for (int i = 0; i < kRivalsPerBoard; ++i)
      ok = ok && db_->run("INSERT OR IGNORE INTO players(id, name, local) VALUES(?1, ?2, 0)",
                          {"rival" + std::to_string(i), std::string(kRivals[i])});
    for (int n = 1; n <= kLeaderboardCount; ++n) {
      const std::string id = leaderboardId(n);
      ok = ok && db_->run("INSERT OR IGNORE INTO boards(id, name, level) VALUES(?1, ?2, ?3)",
                          {id, leaderboardName(n), int64_t(n)});
      // For level 1 the base is 1620: rival 0 gets 1620 * 82 / 100 = 1328 plus a wobble of 37, so
      // 1365 or 13.65 s; rival 13 gets 2592 + 29 = 2621. Integer division drops the fractions.
      const int64_t base = 1500 + 120 * n;
      for (int i = 0; i < kRivalsPerBoard; ++i) {
        // Spread from 82 % of the base upwards, with a small per-level wobble so boards differ.
        const int64_t score = base * (82 + 6 * i) / 100 + (n * 37 + i * 53) % 41;
        ok = ok && db_->run("INSERT OR IGNORE INTO scores(board, player, score, posted) VALUES(?1, ?2, ?3, 0)",
                            {id, "rival" + std::to_string(i), score});
      }
    }
    return ok;
  });
}

bool LocalLeaderboards::reachable() const { return engine_.platform().internetReachable; }

void LocalLeaderboards::initialise() {
  initialised_ = true;
  engine_.log().info("leaderboards: client initialised (default configuration, debug log on)");
}

// Only notes the wish to connect; the flag counts when the sign-in answer is worked out.
void LocalLeaderboards::connect() { connecting_ = true; }

void LocalLeaderboards::authenticate() { ask(Kind::SignIn, {}, 0); }

void LocalLeaderboards::loadAllLeaderboards() { ask(Kind::LoadAll, {}, 0); }

void LocalLeaderboards::loadPlayerCenteredScores(const std::string& boardId, int count) {
  ask(Kind::PlayerScore, boardId, count);
}

void LocalLeaderboards::loadTopScores(const std::string& boardId, int count) { ask(Kind::TopScores, boardId, count); }

// Queues the same kind of request as loadPlayerCenteredScores(); an empty record is ignored.
void LocalLeaderboards::updatePlayerScoreLocally(const LeaderboardRecord& board) {
  if (!board.empty()) ask(Kind::PlayerScore, board.id, 1);
}

void LocalLeaderboards::submitScore(const std::string& boardId, int64_t hundredths) {
  ask(Kind::Submit, boardId, hundredths);
}

// The latency is fixed when the request is made, so changing the faults later doesn't move
// requests already queued. A negative latency counts as zero.
void LocalLeaderboards::ask(Kind kind, std::string board, int64_t value) {
  const int64_t due = engine_.time().realNs + ke::Time::toNs(std::max(0.0f, faults_.latencySeconds));
  queue_.push_back({due, kind, std::move(board), value});
}

void LocalLeaderboards::lateFrame() {
  const int64_t now = engine_.time().realNs;
  // Answers come in the order they were asked; a slower one holds back those behind it, as on one connection.
  while (!queue_.empty() && queue_.front().dueNs <= now) {
    // Moved out before pop_front(), which destroys the queue's own element.
    Request r = std::move(queue_.front());
    queue_.pop_front();
    answer(r);
  }
}

// The checks run in a fixed order. Reachability is tested when the answer is due, not when it was
// asked, and an offline request doesn't use up a loseAnswers count.
void LocalLeaderboards::answer(const Request& r) {
  // Offline, nothing reaches the service and nothing comes back.
  if (!reachable()) return;
  if (faults_.loseAnswers > 0) {
    --faults_.loseAnswers;
    engine_.log().info("leaderboards: an answer was lost");
    return;
  }
  if (r.kind == Kind::SignIn) {
    // A failed attempt also ends a connection that was already up.
    connected_ = connecting_ && initialised_ && !faults_.refuseSignIn;
    engine_.log().info(connected_ ? "leaderboards: signed in" : "leaderboards: sign-in failed");
    return;
  }
  if (!connected_) return;
  const bool known = !db_->query("SELECT 1 FROM boards WHERE id = ?1", {r.board}).empty();
  switch (r.kind) {
    case Kind::LoadAll: allLoaded_ = true; break;
    case Kind::PlayerScore:
      // A player without a score still gets a cache entry, with an empty player, which is enough
      // for getLeaderboard() to find the board.
      if (known) cache_[r.board].player = playerRow(r.board);
      break;
    case Kind::TopScores: {
      if (!known) break;
      // Several screens ask for the same board with different lengths: the cache keeps the longest asked for.
      Cached& cached = cache_[r.board];
      // With 10 rows cached, a request for 3 reads 10 again, so another screen doesn't lose its
      // lower ranks.
      const int64_t count = std::max<int64_t>(r.value, int64_t(cached.top.size()));
      std::vector<ScoreRecord> top;
      for (auto& row : db_->query(std::string(kRanked) + " ORDER BY rank LIMIT ?2", {r.board, count}))
        top.push_back(toRecord(row));
      cached.top = std::move(top);
      break;
    }
    case Kind::Submit: {
      if (faults_.failPosts > 0) {
        --faults_.failPosts;
        engine_.log().info("leaderboards: posting to " + r.board + " failed");
        break;
      }
      // Negative values are refused, as -1 stands for no score.
      if (!known || r.value < 0) break;
      // One row per player and board; it keeps the lower time.
      ++postsMade_;
      // With 1400 stored, 1350 replaces it; posting 1350 again changes nothing, so the earlier
      // post number and its place in a tie are kept. postCounter_ rises even then, which is
      // harmless since only the order of the numbers matters.
      db_->run("INSERT INTO scores(board, player, score, posted) VALUES(?1, ?2, ?3, ?4)"
               " ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, posted = excluded.posted"
               " WHERE excluded.score < scores.score",
               {r.board, std::string(kLocalId), r.value, ++postCounter_});
      break;
    }
    case Kind::SignIn: break;
  }
}

std::optional<ScoreRecord> LocalLeaderboards::playerRow(const std::string& boardId) const {
  // The filter sits outside the ranked query on purpose: inside it, the window would number the
  // player's row alone and the rank would always be 1.
  auto rows = db_->query("SELECT * FROM (" + std::string(kRanked) + ") WHERE local = 1", {boardId});
  if (rows.empty()) return std::nullopt;
  return toRecord(rows[0]);
}

std::vector<ScoreRecord> LocalLeaderboards::boardRows(const std::string& boardId) const {
  std::vector<ScoreRecord> out;
  for (auto& row : db_->query(std::string(kRanked) + " ORDER BY rank", {boardId})) out.push_back(toRecord(row));
  return out;
}

// A board counts as cached once a score request for it was answered, or, after a load of all
// boards, if it exists in the database.
LeaderboardRecord LocalLeaderboards::getLeaderboard(const std::string& boardId) const {
  if (cache_.count(boardId)) return {boardId};
  if (allLoaded_ && !db_->query("SELECT 1 FROM boards WHERE id = ?1", {boardId}).empty()) return {boardId};
  return {};
}

// Empty both when the board was never loaded and when the player has no score on it.
std::optional<ScoreRecord> LocalLeaderboards::currentPlayerScore(const LeaderboardRecord& board) const {
  auto it = cache_.find(board.id);
  return it == cache_.end() ? std::nullopt : it->second.player;
}

std::optional<ScoreRecord> LocalLeaderboards::scoreAtRank(const LeaderboardRecord& board, int rank) const {
  auto it = cache_.find(board.id);
  // Ranks start at 1 and end at the number of rows loaded, even if the board holds more.
  if (it == cache_.end() || rank < 1 || rank > int(it->second.top.size())) return std::nullopt;
  return it->second.top[size_t(rank - 1)];
}

void LocalLeaderboards::showLeaderboard(const std::string& name) {
  // Without a connection the request is dropped, not kept for later.
  if (connected_ && reachable()) showRequest_ = name;
}

void LocalLeaderboards::showLeaderboardsScreen() {
  // The list of every board; a board asked for just before stays the one shown.
  if (connected_ && reachable() && showRequest_.empty()) showRequest_ = "*";
}

std::string LocalLeaderboards::takeShowRequest() { return std::exchange(showRequest_, {}); }

}  // namespace kestrel
