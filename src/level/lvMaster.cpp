/*
 * Runs a level as sequences that overlap in time. start finds the loader and camera, then Begin
 * spawns the craft, shows the objectives if there are some, and starts dialogue and timer.
 * Irespawn and Irestart share one pattern: stop timer and camera, remove the craft, send the
 * camera back, spawn again, then launch camera, craft and timer. They meet in currentplayer, which
 * can be null between lives, so it is fetched and tested at each use.
 */
#include "level/lvMaster.hpp"

#include "camera/CameraScript.hpp"
#include "core/level_catalogue.hpp"
#include "core/prefs_store.hpp"
#include "core/wait_for_tap.hpp"
#include "engine/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "level/level_links.hpp"
#include "level/level_ui.hpp"
#include "level/loadlevel.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

namespace {
// The camera drawing the level: the main camera (tagged "MainCamera"), else the first active camera.
ke::GameObject* findLevelCamera(ke::World& w) {
  // A tagged object without a Camera component is passed over, so a wrongly tagged object does not
  // hide the real camera.
  for (ke::GameObject* o : w.findAllWithTag("MainCamera"))
    if (o->get<ke::Camera>()) return o;
  for (const auto& o : w.objects())
    if (!o->pendingDestroy() && o->activeInHierarchy() && o->get<ke::Camera>()) return o.get();
  return nullptr;
}
}  // namespace

// --- level start ----------------------------------------------------------------------------------------------------

void lvMaster::start() {
  ke::Engine& e = engine();
  loader = e.world().find("loader");
  cam = findLevelCamera(e.world());
  if (textZone)
    if (auto* t = textZone->get<ke::UIText>()) t->fontSize += 5;
  if (PrefsStore(e).getInt(keys::quality) == 1 && cam) e.sendMessage(*cam, "DestroyPostProcess", true);
  // Must come before Begin, which reads fulfilledobjs to choose between the objective panel and a
  // plain wait.
  prepareObjectives();
  startSequence(Begin(), "Begin");
}

void lvMaster::update() { timerStep(); }

// Buttons take a finger in their update, before the end of the frame where taps are looked for.
bool lvMaster::aButtonIsHeld() const {
  for (const auto& o : engine().world().objects())
    if (auto* b = o->get<ke::UIButton>(); b && b->held() && o->activeInHierarchy()) return true;
  return false;
}

// The craft spawns alongside this sequence, 0.2 s in. Without objectives, dialogue and timer start
// at 2 s; with them, after 0.5 s, a tap and another 1 s, so at 1.5 s at the earliest.
ke::Sequence lvMaster::Begin() {
  startSequence(spawnPlayer(), "spawnPlayer");
  if (!fulfilledobjs.empty()) {
    setAnimTrigger("obj");
    co_await ke::seconds(0.5f);
    co_await waitForTap(engine());
    setAnimTrigger("objectives");
    co_await ke::seconds(1.0f);
  } else {
    co_await ke::seconds(2.0f);
  }
  startSequence(spamText(), "spamText");
  startTimer();
}

// --- spawning -------------------------------------------------------------------------------------------------------

ke::Sequence lvMaster::spawnPlayer() {
  // A function rather than a stored value: the position is read once for the effect and again 0.2
  // s later for the craft, and a trigger may move spawnPos.
  auto spawnPoint = [this] { return spawnPos ? spawnPos->position() : gameObject().position(); };
  if (psSpawn) engine().instantiate(psSpawn, spawnPoint(), ke::Quat::identity());
  co_await ke::seconds(0.2f);
  ke::GameObject* craft = player ? engine().instantiate(player, spawnPoint(), ke::Quat::identity()) : nullptr;
  // From here on currentplayer names the new craft. Without a craft template it becomes null.
  currentplayer = craft;
  if (craft) writeCraftFields(*craft);
}

void lvMaster::writeCraftFields(ke::GameObject& craft) {
  // The values are matched by position to CraftSpeeds. The first three are all floats, so swapping
  // two would still compile.
  writeCraftSpeeds(engine(), craft, CraftSpeeds{playermaxspeed, playeracceleration, playermaxdispspeed, shoot});
}

// Does nothing while there is no craft, so a caller must first let spawnPlayer get past its 0.2 s
// wait.
void lvMaster::startCurrentPlayer() {
  if (ke::GameObject* c = currentplayer.get()) startCraft(*c);
}

// --- death ----------------------------------------------------------------------------------------------------------

void lvMaster::respawn() { startSequence(Irespawn(), "Irespawn"); }

ke::Sequence lvMaster::Irespawn() {
  // Timer and camera stop before the first wait, so the time spent on the death and its panel is
  // not counted.
  stopTimer();
  cameraStop();
  co_await ke::seconds(1.4f);
  if (ke::GameObject* c = currentplayer.get()) engine().destroy(c);
  resetobjs();
  // With 2 here, the next two deaths each set triggered and the third does not.
  if (deathTriggersText >= 1) {
    deathTriggersText -= 1;
    triggered = true;  // releases a dialogue line waiting for a trigger
  }
  co_await ke::seconds(0.1f);
  // Withdrawn first so that a "default" left from earlier cannot compete with "death".
  resetAnimTrigger("default");
  setAnimTrigger("death");
  co_await ke::seconds(0.1f);
  // One tap does one thing: a tap on a button (the pause button) or on the pause screen is not the panel's.
  do co_await waitForTap(engine());
  while (engine().time().timeScale == 0 || aButtonIsHeld());
  // The camera's return runs alongside; the steps below wait fixed times and not for its end.
  if (CameraScript* rig = cameraRig(cam.get())) startSequence(rig->resetPos(), "resetPos");
  setAnimTrigger("default");
  resetTimer();
  co_await ke::seconds(0.5f);
  resetobjs();
  startSequence(spawnPlayer(), "spawnPlayer");
  co_await ke::seconds(0.5f);  // the new craft exists 0.2 s into this wait
  resetItems();
  cameraLaunch();
  startCurrentPlayer();
  startTimer();
}

// --- restart and reload ---------------------------------------------------------------------------------------------

void lvMaster::restart() { startSequence(Irestart(), "Irestart"); }

// Like Irespawn but without the death panel or a tap: the new craft is running about one second
// after the call.
ke::Sequence lvMaster::Irestart() {
  ke::GameObject* craft = currentplayer.get();
  // A dead or finished craft has deactivated itself: nothing to restart from.
  if (!craft || craft->pendingDestroy() || !craft->activeInHierarchy()) co_return;
  // A restart may come from a paused game, and the waits below are in game time, which stands
  // still at time scale 0.
  engine().time().timeScale = 1;
  resetItems();
  stopTimer();
  cameraStop();
  // The beaten hazard is known only through the craft's own component, so it is fetched and
  // switched back on before the craft is destroyed.
  if (ke::GameObject* beaten = craftTriumphedDeath(engine(), *craft)) beaten->setActive(true);
  engine().destroy(craft);
  if (CameraScript* rig = cameraRig(cam.get())) startSequence(rig->resetPos(), "resetPos");
  setAnimTrigger("default");
  resetTimer();
  co_await ke::seconds(0.5f);
  startSequence(spawnPlayer(), "spawnPlayer");
  resetobjs();
  co_await ke::seconds(0.5f);
  cameraLaunch();
  startCurrentPlayer();
  startTimer();
}

// Goes through loadlv, so prevlevel ends up naming this same scene. Without a loader the level
// simply goes on, at time scale 1.
void lvMaster::reload() {
  engine().time().timeScale = 1;
  if (loadlevel* l = loaderLevel()) l->loadlv(engine().activeScene());
  else engine().log().error("lvMaster: no loader to reload \"" + engine().activeScene() + "\"");
}

// --- shared helpers -------------------------------------------------------------------------------------------------

int lvMaster::levelNumber() const { return levelNumberOf(engine().activeScene()); }

loadlevel* lvMaster::loaderLevel() const {
  ke::GameObject* l = loader.get();
  return l ? l->get<loadlevel>() : nullptr;
}

pubmanager* lvMaster::loaderPub() const {
  ke::GameObject* l = loader.get();
  return l ? l->get<pubmanager>() : nullptr;
}

// Also null for a scene whose name is not a number: it counts as level 0, which fillstrings leaves
// without texts.
const std::vector<std::string>* lvMaster::levelObjectives() const {
  loadlevel* l = loaderLevel();
  return l ? l->objectivesOf(levelNumber()) : nullptr;
}

void lvMaster::setAnimTrigger(const char* name) { ui::setTrigger(&gameObject(), name); }
void lvMaster::resetAnimTrigger(const char* name) { ui::resetTrigger(&gameObject(), name); }
void lvMaster::cameraStop() {
  if (CameraScript* rig = cameraRig(cam.get())) rig->StopCamera();
}
void lvMaster::cameraLaunch() {
  if (CameraScript* rig = cameraRig(cam.get())) rig->launch();
}

}  // namespace kestrel
