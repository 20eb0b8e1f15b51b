#include "level/dialogueLvSelector.hpp"

#include "core/prefs_store.hpp"
#include "core/schema_access.hpp"
#include "core/wait_for_tap.hpp"
#include "engine/engine.hpp"
#include "level/level_ui.hpp"
#include "level/typing.hpp"

namespace kestrel {

namespace {
// The camera drawing the selector now: the main camera, else the first active camera.
ke::GameObject* renderingCamera(ke::World& w) {
  for (ke::GameObject* o : w.findAllWithTag("MainCamera"))
    if (componentNamed(*o, "Camera")) return o;
  for (const auto& o : w.objects())
    if (!o->pendingDestroy() && o->activeInHierarchy() && componentNamed(*o, "Camera")) return o.get();
  return nullptr;
}
}  // namespace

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
  const std::string line = size_t(k) < texts.size() ? texts[size_t(k)].text : std::string();
  for (const typing::Step& s : typing::steps(line)) {
    ui::appendText(textZone.get(), s.bytes);
    co_await ke::realSeconds(kSecondsPerCharacter);
  }
  ui::stopSound(typing.get());
}

ke::Sequence dialogueLvSelector::run() {
  ke::Engine& e = engine();
  co_await ke::seconds(0.2f);
  for (int k = 0; k < int(texts.size()); ++k) {
    e.time().timeScale = 0;
    if (ke::GameObject* d = dialogueParent.get()) d->setActive(true);
    startSequence(printText(k), "printText");
    const stringbool line = texts[size_t(k)];
    if (line.camerazoom)
      if (ke::GameObject* c = renderingCamera(e.world()))
        e.sendMessage(*c, ke::intern("cameraZoom"), false,
                      nlohmann::json::array({{line.camerazoompos.x, line.camerazoompos.y, line.camerazoompos.z}, line.camerasize}));
    ui::setText(talkerTextZone.get(), line.talker);
    ui::setTextColour(textZone.get(), line.textColour);
    ui::setTextColour(talkerTextZone.get(), line.TalkerColour);
    PrefsStore(e).setInt(keys::levelText(e.activeScene()), k);
    co_await ke::realSeconds(float(typing::steps(line.text).size()) * kReadingPerCharacter);
    co_await waitForTap(e);
  }
  e.time().timeScale = 1;
  if (ke::GameObject* d = dialogueParent.get()) d->setActive(false);
  PrefsStore(e).setInt(keys::first, 1);
}

}  // namespace kestrel
