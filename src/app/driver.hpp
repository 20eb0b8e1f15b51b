#pragma once
// The headless driver: one JSON command per line in, exactly one JSON answer per command out.
//   kestrel::Driver d(engine);
//   std::string answer = d.handle(R"({"cmd":"frames","n":60})");   // {"ok":true,"frame":60}
// Frames run with a fixed frame time of 1/fps, so a script replays the same way on one binary.
// The contract (commands, answers, selectors, values) is documented in the README.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/engine.hpp"

namespace kestrel {

class Driver {
 public:
  explicit Driver(ke::Engine& engine, int fps = 60);

  // Answers one script line (no trailing newline). Never throws; a bad line gets {"ok":false,"error":...}.
  std::string handle(std::string_view line);
  // The same for a parsed command object.
  nlohmann::ordered_json handleCommand(const nlohmann::json& cmd);

  // Reads lines until the input ends or `quit`; each answer is written and flushed at once, so a program can
  // hold a conversation through a pipe. Blank lines are skipped.
  void run(std::istream& in, std::ostream& out);

  // One frame of 1/fps seconds. Frame lengths are spread in whole nanoseconds so that `fps` frames make
  // exactly one second.
  void step();
  int fps() const { return fps_; }
  bool quitRequested() const { return quit_; }
  ke::Engine& engine() { return engine_; }

 private:
  using Answer = nlohmann::ordered_json;
  using Json = nlohmann::json;

  Answer cmdScene(const Json& c);
  Answer cmdLoad(const Json& c);
  Answer cmdFrames(const Json& c);
  Answer cmdSeconds(const Json& c);
  Answer cmdTouch(const Json& c);
  Answer cmdKey(const Json& c);
  Answer cmdFind(const Json& c);
  Answer cmdObject(const Json& c);
  Answer cmdGet(const Json& c);
  Answer cmdSet(const Json& c);
  Answer cmdCall(const Json& c);
  Answer cmdSend(const Json& c);
  Answer cmdPrefs(const Json& c);
  Answer cmdPrefsSet(const Json& c);
  Answer cmdPrefsClear(const Json& c);
  Answer cmdTime(const Json& c);
  Answer cmdScreenshot(const Json& c);
  Answer cmdLog(const Json& c);
  Answer cmdQuit(const Json& c);
  Answer cmdPlatformSet(const Json& c);
  Answer cmdRender(const Json& c);

  struct Command {
    const char* name;
    Answer (Driver::*run)(const Json&);
  };
  static const Command kCommands[];

  [[noreturn]] void notSaved() const;
  ke::GameObject& selectObject(const Json& c) const;
  ke::Component& selectComponent(const Json& c, ke::GameObject& o) const;
  Answer frameAnswer() const;

  ke::Engine& engine_;
  int fps_;
  ke::FrameClock clock_;  // frames run by this driver
  bool quit_ = false;
};

// "#N" for a live object, null otherwise (the driver's REF).
nlohmann::json objectRef(const ke::GameObject* o);

}  // namespace kestrel
