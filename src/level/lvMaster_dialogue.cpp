// The level's dialogue: lines typed into the dialogue panel while the game stands still, lines that wait for a
// trigger zone or a death while the level runs, and lines that wait a few real seconds first.
#include "camera/CameraScript.hpp"
#include "core/prefs_store.hpp"
#include "core/wait_for_tap.hpp"
#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"
#include "level/lvMaster.hpp"
#include "level/typing.hpp"

namespace kestrel {

void lvMaster::changeTalkerAndColours(std::string name, ke::Color textColour, ke::Color talkerColor) {
  ui::setText(talkerTextZone.get(), name);
  ui::setTextColour(textZone.get(), textColour);
  ui::setTextColour(talkerTextZone.get(), talkerColor);
}

void lvMaster::cameraZoom(ke::Vec3 pos, float size) {
  if (ke::GameObject* c = cam.get())
    if (CameraScript* cs = c->get<CameraScript>()) cs->cameraZoom(pos.x, pos.y, pos.z, size);
}

void lvMaster::letLevelRun(bool launchCamera) {
  engine().time().timeScale = 1;
  if (ke::GameObject* d = dialogueParent.get()) d->setActive(false);
  if (currentplayer.get()) {
    startCurrentPlayer();
    cameraLaunch();
  } else if (launchCamera) {
    cameraLaunch();
  }
}

ke::Sequence lvMaster::printText(int k) {
  ui::setText(textZone.get(), "");
  ui::playSound(typing.get());
  float delay = typing::kSlowDelay;
  // Copied: the scene's lines must not be read through a reference across the waits.
  const std::string line =
      size_t(k) < texts.size() ? translated(engine(), texts[size_t(k)].translations, texts[size_t(k)].text) : std::string();
  const std::vector<typing::Step> steps = typing::steps(line);
  ui::setTypedLine(textZone.get(), line);
  ke::Input* in = &engine().input();
  const ke::Time* clock = &engine().time();
  // The waits add up on the real clock: a wait shorter than a frame does not cost a frame, so a frame types every
  // character whose time has come.
  int64_t due = clock->realNs;
  for (size_t i = 0; i < steps.size(); ++i) {
    delay = typing::nextDelay(delay, int(i), in->touchCount() >= 1);
    ui::appendText(textZone.get(), steps[i].bytes);
    due += ke::Time::toNs(delay);
    if (clock->realNs < due) co_await ke::waitUntil([clock, due] { return clock->realNs >= due; });
  }
  ui::stopSound(typing.get());
  continueSpam = true;
}

ke::Sequence lvMaster::spamText() {
  if (PrefsStore(engine()).isSet(keys::level(engine().activeScene()))) {
    // Replaying a finished level: no dialogue at all.
    startCurrentPlayer();
    cameraLaunch();
    co_return;
  }
  int k = 0;
  for (;;) {
    const int count = int(texts.size());
    if (k >= count) {
      letLevelRun(true);
      co_return;
    }
    if (texts[size_t(k)].t) {
      letLevelRun(false);
      co_await ke::waitUntil([this] { return triggered; }, true);
      triggered = false;
    }
    k += jump;  // as set by the zone that released this line; it stays for every later line
    if (k >= int(texts.size()) || k < 0) {
      letLevelRun(false);
      co_return;
    }
    if (const float wait = texts[size_t(k)].timeWaitToSpamText; wait > 0) {
      letLevelRun(false);
      co_await ke::realSeconds(wait);
    }

    continueSpam = false;
    engine().time().timeScale = 0;
    if (ke::GameObject* d = dialogueParent.get()) d->setActive(true);
    startSequence(printText(k), "printText");
    const stringbool& line = texts[size_t(k)];
    if (line.camerazoom) cameraZoom(line.camerazoompos, line.camerasize);
    changeTalkerAndColours(line.talker, line.textColour, line.TalkerColour);
    textState = k;

    co_await ke::waitUntil([this] { return continueSpam; });
    co_await waitForTap(engine());
    ++k;
  }
}

}  // namespace kestrel
