/*
 * Plays the selector's introduction: start() destroys the object if the `first` key is set,
 * otherwise run() freezes game time and steps through the lines while printText() types each one
 * alongside it. The typing and reading waits use real time, because game-time waits would stand
 * still at timeScale 0.
 */
#include "level/dialogueLvSelector.hpp"

#include "camera/CameraScript.hpp"
#include "core/prefs_store.hpp"
#include "core/translate.hpp"
#include "core/wait_for_tap.hpp"
#include "engine/engine.hpp"
#include "engine/render/camera.hpp"
#include "level/level_ui.hpp"
#include "level/typing.hpp"

namespace kestrel {

void dialogueLvSelector::start() {
  if (PrefsStore(engine()).isSet(keys::first)) {
    engine().destroy(&gameObject());
    return;
  }
  startSequence(run(), "run");
}

ke::Sequence dialogueLvSelector::printText(int k) {
  ui::setText(textZone.get(), "");
  ui::playSound(typing.get());
  const std::string line =
      size_t(k) < texts.size() ? translated(engine(), texts[size_t(k)].translations, texts[size_t(k)].text) : std::string();
  ui::setTypedLine(textZone.get(), line);
  for (const typing::Step& s : typing::steps(line)) {
    ui::appendText(textZone.get(), s.bytes);
    co_await ke::realSeconds(kSecondsPerCharacter);
  }
  ui::stopSound(typing.get());
}

ke::Sequence dialogueLvSelector::run() {
  ke::Engine& e = engine();
  // Counted in game time, so it has to come before the freeze.
  co_await ke::seconds(0.2f);
  for (int k = 0; k < int(texts.size()); ++k) {
    e.time().timeScale = 0;
    if (ke::GameObject* d = dialogueParent.get()) d->setActive(true);
    startSequence(printText(k), "printText");
    const stringbool line = texts[size_t(k)];
    if (line.camerazoom)
      if (ke::Camera* c = ke::Camera::current(e))
        if (CameraScript* cs = c->gameObject().get<CameraScript>())
          cs->cameraZoom(line.camerazoompos.x, line.camerazoompos.y, line.camerazoompos.z, line.camerasize);
    ui::setText(talkerTextZone.get(), line.talker);
    ui::setTextColour(textZone.get(), line.textColour);
    ui::setTextColour(talkerTextZone.get(), line.TalkerColour);
    PrefsStore(e).setInt(keys::levelText(e.activeScene()), k);
    // Slightly longer than the typing: 100 steps take about 3 s to type and hold the line for 3.3
    // s.
    co_await ke::realSeconds(float(typing::steps(translated(e, line.translations, line.text)).size()) *
                             kReadingPerCharacter);
    co_await waitForTap(e);
  }
  e.time().timeScale = 1;
  if (ke::GameObject* d = dialogueParent.get()) d->setActive(false);
  // Written only after the last line, so an introduction cut short plays again from its first
  // line.
  PrefsStore(e).setInt(keys::first, 1);
}

}  // namespace kestrel
