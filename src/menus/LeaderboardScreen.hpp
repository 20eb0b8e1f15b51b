#pragma once
// Our leaderboard screen: what the services client opens when asked to show a level's board, drawn in the game's
// own look. Online it asks for the top ten and the player's entry and shows them when the answers are cached; the
// player's row is highlighted, and a player outside the top ten gets an eleventh row of their own. Offline (or
// signed out) it shows the best time saved on the phone.
//
// It sits on an object that stays active (the screens' animator object) and opens its panel through that animator
// with `openTrigger`; the back key's trigger closes it again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/schema.hpp"
#include "services/LeaderboardClient.hpp"

namespace ke {
class Engine;
}

namespace kestrel {

class LeaderboardScreen : public ke::Component {
  KE_COMPONENT(LeaderboardScreen, ke::Component)
 public:
  static constexpr int kTopRows = 10;
  static constexpr float kReadEverySeconds = 0.25f;
  static constexpr float kReadForSeconds = 10.0f;

  ke::ObjRef panel;                   // the screen; shown by the animator
  std::string openTrigger = "leaderboard";
  ke::ObjRef title;                   // text: the level
  ke::ObjRef status;                  // text: loading, offline, empty
  std::vector<ke::ObjRef> rows;       // 11 rows; children: 0 highlight, 1 rank, 2 name, 3 time
  // Texts by language entry as languageTxt picks them (entry 0, English, is the default).
  std::vector<std::string> titleTexts{"LEVEL ", "NIVEAU "};
  std::vector<std::string> loadingTexts{"Loading the board...", "Chargement du classement..."};
  std::vector<std::string> offlineTexts{"Offline: your best time on this phone",
                                        "Hors ligne : votre meilleur temps sur ce t\u00e9l\u00e9phone"};
  std::vector<std::string> noTimeTexts{"No time yet: finish the level first",
                                       "Pas encore de temps : terminez d'abord le niveau"};
  std::vector<std::string> youTexts{"You", "Vous"};
  int level = 0;                      // the board shown
  bool online = false;                // showing the service's board (else the saved best)

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, panel, openTrigger, title, status, rows, titleTexts, loadingTexts, offlineTexts, noTimeTexts,
              youTexts, level, online)
        .method("openOnline", &Self::openOnline)
        .method("openOffline", &Self::openOffline);
  }

  // The screen of the running scene, or null.
  static LeaderboardScreen* find(ke::Engine& e);

  void update() override;
  void openOnline(int n);
  void openOffline(int n);

 private:
  void open(int n);
  void clearRows();
  void fillRow(int i, const std::string& rank, const std::string& name, const std::string& time, bool mine);
  void fillFromCache();
  std::string pick(const std::vector<std::string>& texts) const;

  bool waiting_ = false;  // online: still reading the cache
  int64_t nextRead_ = 0, readUntil_ = 0;
  LeaderboardRecord board_;
  std::string boardId_;
};

}  // namespace kestrel
