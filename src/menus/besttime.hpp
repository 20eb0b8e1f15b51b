#pragma once
// The best-time box of a level button: the saved best time of a finished level, then, online and signed in, the
// time posted to the level's board, the board's leader and the player's own rank. The online part only reads the
// client's cache after fixed pauses; it polls until the board shows the local best (or the scene is left).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "services/LeaderboardClient.hpp"

namespace kestrel {

class besttime : public ke::Component {
  KE_COMPONENT(besttime, ke::Component)
 public:
  static constexpr float kLeaderRowHeight = 70;
  static constexpr float kPollChance = 0.1f;

  LeaderboardRecord loadedLeaderBoard;  // the level's board as cached by the client
  ke::ObjRef txt;                       // the player's line
  ke::ObjRef go;                        // the box, shown for a finished level
  std::vector<std::string> ids;         // the boards' ids, filled when the sequence starts
  int lv = 0;                           // the level number, set when the online part starts

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, txt, go, ids, lv).method("showleaderboard", &Self::showleaderboard);
  }

  void start() override;
  // The box's leaderboard button.
  void showleaderboard();
  ke::Sequence Begin();

  // A time in seconds as whole hundredths, cut toward zero.
  static int64_t hundredths(double seconds);
  // "12.34": a time in seconds cut toward zero to hundredths, without trailing zeros.
  static std::string hundredthsText(double seconds);
  // The level of the button this box sits on (its lvManager among the parents); 0 when none.
  int buttonLevel() const;

 private:
  LeaderboardClient* client() const;
  bool reachable() const;
  void showLeader(const ScoreRecord& t);
  std::optional<ScoreRecord> readPlayer() const;
  void poll(const std::string& id, const std::string& r, std::optional<ScoreRecord>& p);
};

}  // namespace kestrel
