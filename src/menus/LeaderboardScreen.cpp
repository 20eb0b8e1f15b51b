/*
 * Shows one level's scores, either from the leaderboard client or from the stored best time alone.
 * update picks up show requests and, after openOnline has asked for scores, rereads the client's
 * cache until a deadline. Both ways of opening go through open, which clears the rows, so rows
 * must be filled after it. openOffline also ends any rereading still under way.
 */
#include "menus/LeaderboardScreen.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "level/level_links.hpp"
#include "level/level_ui.hpp"
#include "menus/besttime.hpp"
#include "core/translate.hpp"
#include "services/leaderboard_ids.hpp"

namespace kestrel {

LeaderboardScreen* LeaderboardScreen::find(ke::Engine& e) { return e.world().findComponent<LeaderboardScreen>(); }

std::string LeaderboardScreen::pick(const std::vector<std::string>& texts) const {
  // The first entry doubles as the fallback text; an empty list falls back to an empty string.
  return translated(engine(), texts, texts.empty() ? std::string() : texts[0]);
}

void LeaderboardScreen::update() {
  auto* c = engine().module<LeaderboardClient>();
  if (!c) return;
  std::string asked = c->takeShowRequest();
  if (!asked.empty()) {
    // The list of every board opens on the level shown last (level 1 at first).
    int n = asked == "*" ? (level > 0 ? level : 1) : levelOfLeaderboardName(asked);
    if (n > 0) openOnline(n);
  }
  // The answers may come in pieces (and a box may have cached an older, shorter list): read the cache a few
  // times a second for a while after opening.
  const int64_t now = engine().time().realNs;
  if (waiting_ && now >= nextRead_) {
    nextRead_ = now + ke::Time::toNs(kReadEverySeconds);
    fillFromCache();
    // Tested after the read, so one last read still happens at or past the deadline.
    if (now >= readUntil_) waiting_ = false;
  }
}

void LeaderboardScreen::open(int n) {
  level = n;
  ui::setText(ui::textObjectIn(title.get()), pick(titleTexts) + std::to_string(n));
  clearRows();
  ui::setTrigger(&gameObject(), openTrigger);
}

void LeaderboardScreen::openOnline(int n) {
  if (n < 1 || n > kLeaderboardCount) return;
  open(n);
  online = true;
  ui::setText(ui::textObjectIn(status.get()), pick(loadingTexts));
  boardId_ = leaderboardId(n);
  if (auto* c = engine().module<LeaderboardClient>()) {
    c->loadTopScores(boardId_, kTopRows);
    c->loadPlayerCenteredScores(boardId_, 1);
  }
  // Dropping the old board makes fillFromCache look up the new one instead of showing the previous
  // level's scores. nextRead_ at 0 lets the next update read at once.
  board_ = {};
  waiting_ = true;
  nextRead_ = 0;
  readUntil_ = engine().time().realNs + ke::Time::toNs(kReadForSeconds);
}

void LeaderboardScreen::openOffline(int n) {
  if (n < 1 || n > kLeaderboardCount) return;
  open(n);
  online = false;
  waiting_ = false;
  PrefsStore prefs(engine());
  const float best = prefs.getFloat(keys::scorelv(n));
  // Both the level's flag and a time above 0 are needed.
  if (!prefs.isSet(keys::level(n)) || !(best > 0)) {
    ui::setText(ui::textObjectIn(status.get()), pick(noTimeTexts));
    return;
  }
  ui::setText(ui::textObjectIn(status.get()), pick(offlineTexts));
  fillRow(0, "-", pick(youTexts), besttime::hundredthsText(best) + "s", true);
}

void LeaderboardScreen::clearRows() {
  for (const ke::ObjRef& r : rows)
    if (ke::GameObject* g = r.get()) g->setActive(false);
}

void LeaderboardScreen::fillRow(int i, const std::string& rank, const std::string& name, const std::string& time,
                                bool mine) {
  if (i < 0 || i >= int(rows.size())) return;
  ke::GameObject* row = rows[size_t(i)].get();
  if (!row) return;
  row->setActive(true);
  if (ke::GameObject* h = row->child(0)) h->setActive(mine);
  ui::setText(ui::textObjectIn(row->child(1)), rank);
  ui::setText(ui::textObjectIn(row->child(2)), name);
  ui::setText(ui::textObjectIn(row->child(3)), time);
}

void LeaderboardScreen::fillFromCache() {
  auto* c = engine().module<LeaderboardClient>();
  if (!c) return;
  if (board_.empty()) board_ = c->getLeaderboard(boardId_);
  if (board_.empty()) return;
  auto leader = c->scoreAtRank(board_, 1);
  // Until rank 1 can be read, the status text and the rows stay as they are.
  if (!leader) return;
  ui::setText(ui::textObjectIn(status.get()), "");
  clearRows();
  bool mineShown = false;
  for (int r = 1; r <= kTopRows; ++r) {
    auto s = c->scoreAtRank(board_, r);
    if (!s) break;
    mineShown = mineShown || s->localPlayer;
    // Scores are whole hundredths of a second, so 1234 is passed on as 12.34; rank 1 goes to row
    // 0.
    fillRow(r - 1, "#" + std::to_string(s->rank), s->localPlayer ? pick(youTexts) : s->playerName,
            besttime::hundredthsText(double(s->value) / 100.0) + "s", s->localPlayer);
  }
  // A player outside the top ranks gets the row after them, at index kTopRows. It appears only if
  // rows has that extra entry, as fillRow ignores an index past the end.
  if (!mineShown)
    if (auto me = c->currentPlayerScore(board_); me && me->value >= 0)
      fillRow(kTopRows, "#" + std::to_string(me->rank), pick(youTexts),
              besttime::hundredthsText(double(me->value) / 100.0) + "s", true);
}

}  // namespace kestrel
