#include "menus/besttime.hpp"

#include <cmath>

#include "core/prefs_store.hpp"
#include "core/text_format.hpp"
#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui_rect.hpp"
#include "level/level_ui.hpp"
#include "menus/LeaderboardScreen.hpp"
#include "menus/lvManager.hpp"
#include "services/leaderboard_ids.hpp"

namespace kestrel {

int64_t besttime::hundredths(double seconds) {
  // A saved float such as 15.2 is 15.1999998: a hair of tolerance keeps it from counting as 1519.
  return int64_t(std::trunc(seconds * 100.0 + (seconds >= 0 ? 1e-3 : -1e-3)));
}

std::string besttime::hundredthsText(double seconds) { return formatFloat(float(double(hundredths(seconds)) / 100.0)); }

void besttime::start() { startSequence(Begin(), "Begin"); }

LeaderboardClient* besttime::client() const { return engine().module<LeaderboardClient>(); }

bool besttime::reachable() const { return engine().platform().internetReachable; }

int besttime::buttonLevel() const {
  for (ke::GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* m = p->get<lvManager>()) return std::atoi(m->lv.c_str());
  return 0;
}

void besttime::showLeader(const ScoreRecord& t) {
  ke::GameObject* row = gameObject().child(1);
  if (!row) return;
  row->setActive(true);
  ui::setText(ui::textObjectIn(row->child(1)),
              "#1  " + t.playerName + "\n" + hundredthsText(double(t.value) / 100.0) + "s");
}

std::optional<ScoreRecord> besttime::readPlayer() const {
  LeaderboardClient* c = client();
  return c ? c->currentPlayerScore(loadedLeaderBoard) : std::nullopt;
}

void besttime::poll(const std::string& id, const std::string& r, std::optional<ScoreRecord>& p) {
  LeaderboardClient* c = client();
  if (!c) return;
  // A lost answer can leave the board uncached; ask the cache again rather than poll an empty record for ever.
  if (loadedLeaderBoard.empty()) loadedLeaderBoard = c->getLeaderboard(id);
  if (engine().random().value() < kPollChance) c->updatePlayerScoreLocally(loadedLeaderBoard);
  ui::setText(ui::textObjectIn(txt.get()), r);
  p = readPlayer();
}

ke::Sequence besttime::Begin() {
  for (;;) {  // a pass ends, or starts over when the board shows the local best after a poll
    co_await ke::seconds(0.5f);
    ids.clear();
    for (int k = 1; k <= kLeaderboardCount; ++k) ids.push_back(leaderboardId(k));
    if (ke::GameObject* row = gameObject().child(1))
      for (int k = 0; k < 2; ++k) ui::setHeight(row->child(k), kLeaderRowHeight);
    const int n = buttonLevel();
    PrefsStore prefs(engine());
    const float best = prefs.getFloat(keys::scorelv(n));
    if (!prefs.isSet(keys::level(n))) co_return;
    if (ke::GameObject* g = go.get()) g->setActive(true);
    ui::setText(ui::textObjectIn(txt.get()),
                englishOrFrench(engine(), "Your Best : ", "Ton record : ") + hundredthsText(best) + "s");

    if (!reachable()) co_return;
    lv = n;
    LeaderboardClient* c = client();
    if (!c || !c->isConnected() || n < 1 || n > int(ids.size())) co_return;
    c->loadAllLeaderboards();
    co_await ke::seconds(0.5f);

    const std::string id = ids[size_t(n - 1)];
    c = client();
    if (!c) co_return;
    c->loadPlayerCenteredScores(id, 5);
    loadedLeaderBoard = c->getLeaderboard(id);
    std::optional<ScoreRecord> p = readPlayer();
    p = readPlayer();
    co_await ke::seconds(0.3f);

    p = readPlayer();
    if ((c = client())) c->loadTopScores(id, 5);
    co_await ke::seconds(0.3f);

    // Compared in whole hundredths, as the board keeps them, so that float noise never hides an equal time.
    const int64_t bestH = hundredths(best);
    const std::string r = ui::text(ui::textObjectIn(txt.get()));
    // A finished level without a saved time has nothing to post: 0 would be a perfect time on the board.
    if ((!p || p->value > bestH) && bestH > 0)
      if ((c = client())) c->submitScore(id, bestH);
    co_await ke::seconds(0.2f);

    if (!(c = client())) co_return;
    c->updatePlayerScoreLocally(loadedLeaderBoard);
    if (auto t = c->scoreAtRank(loadedLeaderBoard, 1)) showLeader(*t);

    while (!p) {
      poll(id, r, p);
      if (p) break;
      co_await ke::seconds(2.0f);
    }

    if (!(c = client())) co_return;
    c->loadTopScores(id, 5);
    // Read once the answer can be in: the cache still holds the board from before our post until then.
    co_await ke::seconds(0.3f);
    if (!(c = client())) co_return;
    std::optional<ScoreRecord> t = c->scoreAtRank(loadedLeaderBoard, 1);
    while (!t) {
      if ((c = client())) t = c->scoreAtRank(loadedLeaderBoard, 1);
      co_await ke::seconds(2.0f);
    }

    showLeader(*t);
    auto showsBest = [bestH](const std::optional<ScoreRecord>& q) {
      return q && q->value != -1 && q->value <= bestH;
    };
    if (showsBest(p)) {
      ui::setText(ui::textObjectIn(txt.get()), englishOrFrench(engine(), "You : #", "Toi : #") +
                                                   std::to_string(p->rank) + "  " +
                                                   hundredthsText(double(p->value) / 100.0) + "s");
      co_return;
    }
    bool again = false;
    while (!again) {
      poll(id, r, p);
      co_await ke::seconds(2.0f);
      again = showsBest(p);
    }
  }
}

void besttime::showleaderboard() {
  LeaderboardClient* c = client();
  // The level comes from the button even before the online part has run: a board numbered 0 does not exist.
  const int n = lv > 0 ? lv : buttonLevel();
  if (reachable() && c && c->isConnected()) {
    c->showLeaderboard(leaderboardName(n));
    c->showLeaderboardsScreen();
    return;
  }
  // Offline or signed out the service shows nothing; our own screen still shows the saved best.
  if (LeaderboardScreen* s = LeaderboardScreen::find(engine())) s->openOffline(n);
}

}  // namespace kestrel
