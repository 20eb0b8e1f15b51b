// The end of a level: judging, best time, completion, the end screen, and the way on.
#include "core/level_catalogue.hpp"
#include "core/prefs_store.hpp"
#include "core/text_format.hpp"
#include "engine/engine.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "level/objective_rules.hpp"
#include "player/PlayerScript.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

// A level run without a loader (a level opened on its own) has no advert manager and skips adverts.
void lvMaster::end() {
  if (pubmanager* p = loaderPub()) p->showtop();
  startSequence(ending(), "ending");
}

// The part both endings share, run at once in the frame of the end contact so that the judgement reads this
// life's time before the next timer step clears it.
void lvMaster::judgeAndRecord(bool bestTime) {
  stopcounting = false;
  ke::GameObject* craft = currentplayer.get();
  const PlayerScript* pc = craft ? craft->get<PlayerScript>() : nullptr;
  fulfill(pc ? pc->collisionCount : 0, pc ? pc->brakeCount : 0.0f, pc ? pc->shootCount : 0);
  cameraStop();
  if (craft) engine().destroy(craft);

  PrefsStore prefs(engine());
  const std::string& scene = engine().activeScene();
  // The best time and the level's flag go to the file as one commit: both or neither after a crash.
  prefs.raw().transaction([&] {
    if (bestTime) {
      const std::string key = keys::scorelv(levelNumber());
      const float best = prefs.getFloat(key);
      runTime = timeCount;
      newBest = objective::isNewBest(best, timeCount);
      if (newBest) prefs.setFloat(key, timeCount);
      bestRunTime = newBest ? timeCount : best;
    }
    prefs.setInt(keys::level(scene), 1);
  });
}

ke::Sequence lvMaster::ending() {
  judgeAndRecord(true);
  co_await ke::seconds(1.5f);
  setAnimTrigger("end");
}

ke::Sequence lvMaster::LastEnding() {
  judgeAndRecord(false);
  co_await ke::seconds(1.5f);
}

void lvMaster::loadNext() {
  const int n = levelNumber();
  const LevelCatalogue& cat = levelCatalogue(engine());
  // The last level has no next scene: its next-level button leads back to the selector.
  if (cat.lastLevel() > 0 && n >= cat.lastLevel()) {
    loadMain();
    return;
  }
  const std::string next = formatInt(n + 1);
  const int needed = cat.gateBefore(next);
  if (needed > 0 && PrefsStore(engine()).getInt(keys::objachievednum) < needed) {
    loadMain();
    return;
  }
  pubmanager* pub = loaderPub();
  if (pub && cat.interstitialBefore(n + 1)) pub->inter();
  if (loadlevel* l = loaderLevel()) l->loadlv(next);
  if (pub) pub->hidetop();
}

void lvMaster::loadMain() {
  engine().time().timeScale = 1;
  pubmanager* pub = loaderPub();
  const bool advert = engine().random().range(0, 3) == 0;  // one time in three
  if (pub && advert) pub->inter();
  if (loadlevel* l = loaderLevel()) l->loadlv("LevelSelector");
  if (pub) pub->hidetop();
}

}  // namespace kestrel
