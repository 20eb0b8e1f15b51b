#pragma once
// The level controller on the scene object "master": runs one level from its first frame to its end screen.
// It owns the current craft; hazards read `currentplayer` and test that it still exists.
//
// The operations are split over several files by concern:
//   lvMaster.cpp             start, opening sequence, spawn, respawn, restart, reload, animator triggers
//   lvMaster_objectives.cpp  objectives, items and the level timer
//   lvMaster_ending.cpp      end of the level, next level, back to the selector
//   lvMaster_dialogue.cpp    the level's dialogue lines
//   lvMaster_pause.cpp       pause and resume
#include <string>
#include <vector>

#include "core/LevelController.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "level/stringbool.hpp"

namespace kestrel {

class loadlevel;
class pubmanager;

class lvMaster : public LevelController {
  KE_COMPONENT(lvMaster, LevelController)
 public:
  // --- scene-set and shared fields, in declaration order ------------------------------------------------------------
  float playermaxspeed = 0;      // -> craft maxVelocityX
  float playeracceleration = 0;  // -> craft xRunSpeed
  float playermaxdispspeed = 0;  // -> craft yDispSpeed
  bool shoot = false;            // -> craft shoot
  int deathTriggersText = 0;     // deaths left that release a dialogue line waiting for a trigger
  ke::Prefab psSpawn;            // spawn effect
  ke::ObjRef spawnPos;           // moved by spawn-point triggers
  ke::Prefab player;             // the craft template
  ke::ObjRef currentplayer;      // the craft of the current life
  ke::ObjRef dialogueParent;
  // Text displays and the typing sound are held as objects; their components are looked up when used.
  ke::ObjRef textZone;
  ke::ObjRef talkerTextZone;
  std::vector<stringbool> texts;
  bool triggered = false;
  int jump = 0;
  int textState = 0;
  ke::ObjRef loader;             // private in play: found at level start
  std::vector<int> fulfilledobjs;
  std::vector<ke::ObjRef> objs;
  ke::ObjRef typing;
  ke::ObjRef Timer;
  bool countTime = false;
  float timeCount = 0;
  bool stopcounting = false;     // true while the timer counts
  ke::ObjRef cam;                // the level camera's object
  bool itemsexist = false;
  std::vector<ke::ObjRef> items;
  bool continueSpam = false;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, playermaxspeed, playeracceleration, playermaxdispspeed, shoot, deathTriggersText, psSpawn, spawnPos,
        player, currentplayer, dialogueParent, textZone, talkerTextZone, texts, triggered, jump, textState, loader,
        fulfilledobjs, objs, typing, Timer, countTime, timeCount, stopcounting, cam, itemsexist, items, continueSpam);
    s.method("respawn", &lvMaster::respawn)
        .method("itemTouched", &lvMaster::itemTouched)
        .method("end", &lvMaster::end)
        .method("restart", &lvMaster::restart)
        .method("reload", &lvMaster::reload)
        .method("loadNext", &lvMaster::loadNext)
        .method("loadMain", &lvMaster::loadMain)
        .method("pause", &lvMaster::pause)
        .method("unPause", &lvMaster::unPause)
        .method("prepareObjectives", &lvMaster::prepareObjectives)
        .method("resetItems", &lvMaster::resetItems)
        .method("resetobjs", &lvMaster::resetobjs)
        .method("fulfill", &lvMaster::fulfill)
        .method("startTimer", &lvMaster::startTimer)
        .method("stopTimer", &lvMaster::stopTimer)
        .method("resetTimer", &lvMaster::resetTimer)
        .method("printTime", &lvMaster::printTime)
        .method("changeTalkerAndColours", &lvMaster::changeTalkerAndColours)
        .method("hideTopBanner", &lvMaster::hideTopBanner);  // added: the pause menu's resume button
  }

  // --- hooks (lvMaster.cpp) ---------------------------------------------------------------------------------------
  void awake() override;  // lvMaster_objectives.cpp
  void start() override;
  void update() override;  // the timer step

  // --- level run (lvMaster.cpp) -----------------------------------------------------------------------------------
  void respawn() override;  // the craft died: starts Irespawn
  void restart();  // the player's restart button: starts Irestart
  void reload();   // loads the active scene again behind the fade
  ke::GameObject* currentCraft() const override { return currentplayer.get(); }
  void moveSpawnPoint(ke::GameObject& point) override { spawnPos = ke::ObjRef(&point); }

  // --- objectives and timer (lvMaster_objectives.cpp) --------------------------------------------------------------
  void prepareObjectives();
  void itemTouched(ke::ObjRef item) override;
  void resetItems();
  void resetobjs();
  void fulfill(int col, float brak, int shoot);
  void startTimer();
  void stopTimer();
  void resetTimer();
  void printTime();
  void timerStep();  // every frame, from update()

  // --- ending (lvMaster_ending.cpp) ---------------------------------------------------------------------------------
  void end() override;
  void loadNext();
  void loadMain();

  // --- dialogue (lvMaster_dialogue.cpp) -----------------------------------------------------------------------------
  void changeTalkerAndColours(std::string name, ke::Color textColour, ke::Color talkerColor);

  // --- pause (lvMaster_pause.cpp) -----------------------------------------------------------------------------------
  void pause();
  void unPause();
  // Added for the pause menu's resume button, whose 3-2-1 countdown resumes the game itself.
  void hideTopBanner();

  // --- shared helpers (lvMaster.cpp) --------------------------------------------------------------------------------
  // The level number: the integer value of the active scene's name (0 when it is not a number).
  int levelNumber() const;
  // The loader's components; null when there is no loader (a level started on its own, in tests).
  loadlevel* loaderLevel() const;
  pubmanager* loaderPub() const;
  // The objective texts of this level from the catalogue; null when the level has none.
  const std::vector<std::string>* levelObjectives() const;
  // Triggers on the animator of this object ("obj", "objectives", "death", "default", "end").
  void setAnimTrigger(const char* name);
  void resetAnimTrigger(const char* name);
  // Camera operations on the level camera's CameraScript (nothing happens without one).
  void cameraStop();
  void cameraLaunch();
  // Enables the craft of this life (PlayerScript.startPlayer).
  void startCurrentPlayer();

  // Sequences, public so that tests and the debugging driver can name them.
  ke::Sequence Begin();
  ke::Sequence spawnPlayer();
  ke::Sequence Irespawn();
  ke::Sequence Irestart();
  ke::Sequence spamText();                 // lvMaster_dialogue.cpp
  ke::Sequence printText(int k);           // lvMaster_dialogue.cpp
  ke::Sequence ending();                   // lvMaster_ending.cpp
  ke::Sequence LastEnding();               // lvMaster_ending.cpp
  ke::Sequence unpausenum();               // lvMaster_pause.cpp
  bool aButtonIsHeld() const;

 public:
  // The last finished run, for the end screen: its time, the best time after it, and whether it set that best.
  float runTime = 0, bestRunTime = 0;
  bool newBest = false;

 private:
  void writeCraftFields(ke::GameObject& craft);
  // level flow (added with the ending and dialogue files)
  void judgeAndRecord(bool bestTime);            // lvMaster_ending.cpp: the first, same-frame part of both endings
  void letLevelRun(bool launchCamera);           // lvMaster_dialogue.cpp: time runs, panel hidden, craft enabled
  void cameraZoom(ke::Vec3 pos, float size);     // lvMaster_dialogue.cpp
};

}  // namespace kestrel
