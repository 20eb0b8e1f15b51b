/*
 * Plays a script of JSON commands against an engine, with one line of JSON answered for each
 * command line. run reads the lines and gives each to handle, which parses it; handleCommand then
 * looks the name up in kCommands and calls the matching method. The command methods choose their
 * target with selectObject and selectComponent, check values with small helpers, and throw through
 * fail when something does not fit, which becomes an answer with "ok" false. Among the commands
 * only frames and seconds call step, so touches and keys are set first and the frames that should
 * see them are run afterwards.
 */
#include "app/driver.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "app/game_setup.hpp"
#include "engine/scene_builder.hpp"
#include "engine/ui/ui_rect.hpp"

namespace kestrel {

namespace {

using Json = nlohmann::json;

// 1,048,576 bytes. handle compares against it before parsing, so an oversized line costs no JSON
// work.
constexpr size_t kMaxLineBytes = 1u << 20;
constexpr int64_t kMaxFrames = 10'000'000;  // one command; about 46 hours of game at 60 fps
constexpr int kMaxTouches = 20;

// A command that cannot be carried out; its text becomes the answer's "error".
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers go on as if the check had passed and lets functions that return
// a reference end with it.
[[noreturn]] void fail(const std::string& why) { throw CommandError(why); }

// The reference points into the command, so it is valid only as long as that JSON lives.
const Json& need(const Json& c, const char* key) {
  auto it = c.find(key);
  if (it == c.end()) fail(std::string("missing \"") + key + "\"");
  return *it;
}

std::string needText(const Json& c, const char* key) {
  const Json& v = need(c, key);
  if (!v.is_string()) fail(std::string("\"") + key + "\" must be a text");
  return v.get<std::string>();
}

// Accepts 3 and 3.0 but not 3.5. The unsigned test must come first, because is_number_integer is
// true for unsigned values too. An unsigned value above INT64_MAX is clamped to it rather than
// wrapping to a negative number, and the range check then refuses it for any smaller `hi`. The
// 9e15 limit for floats lies just under 2^53, up to which a double holds each whole number
// exactly.
int64_t wholeNumber(const Json& v, const char* key, int64_t lo, int64_t hi) {
  int64_t x = 0;
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    x = u > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(u);
  } else if (v.is_number_integer()) {
    x = v.get<int64_t>();
  } else if (v.is_number_float() && std::isfinite(v.get<double>()) && std::trunc(v.get<double>()) == v.get<double>() &&
             std::fabs(v.get<double>()) < 9e15) {
    x = int64_t(v.get<double>());
  } else {
    fail(std::string("\"") + key + "\" must be a whole number");
  }
  if (x < lo || x > hi)
    fail(std::string("\"") + key + "\" must be in " + std::to_string(lo) + ".." + std::to_string(hi));
  return x;
}

double finiteNumber(const Json& v, const char* key) {
  if (!v.is_number() || !std::isfinite(v.get<double>())) fail(std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

float floatNumber(const Json& v, const char* key) {
  const double d = finiteNumber(v, key);
  // Converting a double outside float's range is undefined, so 1e39 is refused here before the
  // cast; the largest float is about 3.4e38.
  if (std::fabs(d) > double(std::numeric_limits<float>::max()))
    fail(std::string("\"") + key + "\" does not fit a float");
  return float(d);
}

bool flag(const Json& v, const char* key) {
  if (!v.is_boolean()) fail(std::string("\"") + key + "\" must be true or false");
  return v.get<bool>();
}

// Type names of a component and its parents ("BoxCollider2D" is also a "Collider2D").
bool isOfTypeNamed(const ke::Component& c, std::string_view name) {
  for (const ke::ComponentType* t = &c.type(); t; t = t->base)
    if (t->name == name) return true;
  return false;
}

std::string listComponents(const ke::GameObject& o) {
  std::string s;
  for (auto& c : o.components()) s += (s.empty() ? "" : ", ") + c->type().name;
  return s.empty() ? "none" : s;
}

// LoadContext for values coming from the driver: references are "#N" or paths from a root, resolved at once.
ke::LoadContext valueContext(ke::Engine& e, std::string what) {
  ke::LoadContext ctx;
  ctx.engine = &e;
  ctx.file = std::move(what);
  ctx.path = "";
  // Holds the engine by reference, so the context must not outlive it; the commands here use
  // theirs within a single call.
  ctx.resolve = [&e](const std::string& text) { return e.world().findPath(text); };
  ctx.strict = true;  // an unknown field inside a value is an error, as in the game's own files
  return ctx;
}

std::string loadErrorText(const ke::LoadError& err) {
  // An error at the root of the value gets no position, as "(at /)" would tell the reader nothing.
  std::string where = err.jsonPath().empty() || err.jsonPath() == "/" ? "" : " (at " + err.jsonPath() + ")";
  return err.reason() + where;
}

// Indent -1 keeps the answer on a single line, which a reader that takes one line per command
// depends on. Line breaks inside texts come out escaped.
std::string dumpLine(const nlohmann::ordered_json& a) {
  // Texts from scene data may hold invalid UTF-8: replace rather than fail the answer.
  return a.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json errorAnswer(const std::string& why) {
  nlohmann::ordered_json a;
  a["ok"] = false;
  a["error"] = why;
  return a;
}

// ordered_json keeps insertion order, so "ok" stays in front and the commands add their own keys
// behind it.
nlohmann::ordered_json okAnswer() {
  nlohmann::ordered_json a;
  a["ok"] = true;
  return a;
}

}  // namespace

Json objectRef(const ke::GameObject* o) { return ke::defaultRefOut(o); }

// handleCommand searches this table from the top and also builds the list in its "unknown command"
// message from it, so a new command needs a row here as well as its method.
const Driver::Command Driver::kCommands[] = {
    {"scene", &Driver::cmdScene},
    {"load", &Driver::cmdLoad},
    {"frames", &Driver::cmdFrames},
    {"seconds", &Driver::cmdSeconds},
    {"touch", &Driver::cmdTouch},
    {"key", &Driver::cmdKey},
    {"find", &Driver::cmdFind},
    {"object", &Driver::cmdObject},
    {"get", &Driver::cmdGet},
    {"set", &Driver::cmdSet},
    {"call", &Driver::cmdCall},
    {"send", &Driver::cmdSend},
    {"prefs", &Driver::cmdPrefs},
    {"prefs.set", &Driver::cmdPrefsSet},
    {"prefs.clear", &Driver::cmdPrefsClear},
    {"time", &Driver::cmdTime},
    {"screenshot", &Driver::cmdScreenshot},
    {"log", &Driver::cmdLog},
    {"quit", &Driver::cmdQuit},
    {"platform.set", &Driver::cmdPlatformSet},
    {"render", &Driver::cmdRender},
};

// An fps below 1 becomes 1. The clock is built from the clamped member and not from the parameter,
// so fps_ has to be declared before clock_ in the class.
Driver::Driver(ke::Engine& engine, int fps) : engine_(engine), fps_(fps < 1 ? 1 : fps), clock_(fps_) {
  // Frames are drawn only when a picture is asked for: "screenshot" draws the current one. Nothing simulated
  // depends on drawing, so a script costs what the simulation costs.
  engine_.setRendering(false);
}

// Returns the answer without a line break; run adds it. Failures inside a command are already
// turned into answers by handleCommand, so the outer handlers here cover what is left, such as an
// exception while the answer is written out as text.
std::string Driver::handle(std::string_view line) {
  if (line.size() > kMaxLineBytes)
    return dumpLine(errorAnswer("line longer than 1 MiB (" + std::to_string(line.size()) + " bytes)"));
  try {
    Json cmd;
    try {
      cmd = ke::SceneBuilder::parseText(std::string(line), "script line");
    } catch (const ke::LoadError& err) {
      return dumpLine(errorAnswer("not a JSON object: " + err.reason() + " (at " + err.jsonPath() + ")"));
    }
    return dumpLine(handleCommand(cmd));
  } catch (const std::exception& err) {  // whatever goes wrong, the line gets its answer and the script goes on
    return dumpLine(errorAnswer(std::string("failed: ") + err.what()));
  } catch (...) {
    return dumpLine(errorAnswer("failed with an unknown exception"));
  }
}

// The order of the handlers matters: CommandError is also a std::exception, and caught as one its
// text would get "failed: " in front. A matching command returns from inside the loop, so the
// lines after it run only for an unknown name.
nlohmann::ordered_json Driver::handleCommand(const Json& cmd) {
  try {
    if (!cmd.is_object()) fail("a command is a JSON object such as {\"cmd\":\"frames\",\"n\":1}");
    auto it = cmd.find("cmd");
    if (it == cmd.end() || !it->is_string()) fail("missing \"cmd\" text");
    const std::string& name = it->get_ref<const std::string&>();
    for (const Command& c : kCommands)
      if (name == c.name) return (this->*c.run)(cmd);
    std::string all;
    for (const Command& c : kCommands) all += (all.empty() ? "" : ", ") + std::string(c.name);
    fail("unknown command \"" + name + "\" (commands: " + all + ")");
  } catch (const CommandError& err) {
    return errorAnswer(err.what());
  } catch (const ke::LoadError& err) {
    return errorAnswer(err.what());
  } catch (const std::exception& err) {
    return errorAnswer(std::string("failed: ") + err.what());
  } catch (...) {
    return errorAnswer("failed with an unknown exception");
  }
}

void Driver::run(std::istream& in, std::ostream& out) {
  std::string line;
  // quit_ is tested before getline, so no further line is taken from the input after a quit
  // command.
  while (!quit_ && std::getline(in, line)) {
    // getline removes only the \n; a script with Windows line ends would otherwise keep a \r on
    // each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines get no answer, so a program pairing answers with commands must not count them.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    out << handle(line) << '\n';
    // A program driving this through a pipe may wait for the answer before it sends its next
    // command; left in the buffer, the answer would stall both sides.
    out.flush();
  }
}

// Both time commands advance through here, so frames and seconds share one clock and can be mixed
// in a script.
void Driver::step() {
  engine_.frame(clock_.next());
}

Driver::Answer Driver::frameAnswer() const {
  Answer a = okAnswer();
  a["frame"] = engine_.time().frame;
  return a;
}

// --- selection ----------------------------------------------------------------------------------------------------

ke::GameObject& Driver::selectObject(const Json& c) const {
  const Json& s = need(c, "object");
  if (!s.is_string()) fail("\"object\" must be a path of names (\"Canvas/Timer\") or a reference \"#N\"");
  const std::string& text = s.get_ref<const std::string&>();
  ke::GameObject* o = nullptr;
  // "#12" looks up id 12, while text without a leading # is a path of names. A # followed by
  // something that is not an id is an error and is not tried as a name.
  if (!text.empty() && text[0] == '#') {
    const std::optional<uint64_t> id = ke::parseIdRef(text);
    if (!id) fail("bad reference \"" + text + "\" (expected \"#N\")");
    o = engine_.world().byId(*id);
  } else {
    o = engine_.world().findPath(text);
  }
  // A destroyed object can still be found in the world for a while; to a script it no longer
  // exists.
  if (!o || o->destroyed()) fail("no object \"" + text + "\"");
  return *o;
}

ke::Component& Driver::selectComponent(const Json& c, ke::GameObject& o) const {
  std::string type = needText(c, "component");
  int64_t index = 0;
  if (auto it = c.find("index"); it != c.end()) index = wholeNumber(*it, "index", 0, 1000000);
  // The index counts only components that match the type, parent types included, because index--
  // runs only after the type test holds. With index 1 and two matches, the first compares 1 with 0
  // and lowers it to 0, and the second is returned. An index past the last match ends in the error
  // below.
  for (auto& comp : o.components())
    if (isOfTypeNamed(*comp, type) && index-- == 0) return *comp;
  fail("object \"" + o.path() + "\" has no component \"" + type + "\" (it has: " + listComponents(o) + ")");
}

// --- commands -----------------------------------------------------------------------------------------------------

Driver::Answer Driver::cmdScene(const Json&) {
  Answer a = okAnswer();
  a["scene"] = engine_.activeScene();
  return a;
}

Driver::Answer Driver::cmdLoad(const Json& c) {
  const Json& s = need(c, "scene");
  std::string name;
  if (s.is_string()) {
    name = s.get<std::string>();
  } else if (s.is_number()) {
    int64_t i = wholeNumber(s, "scene", 0, 100000);
    // An empty name is how an index outside the build list shows.
    name = engine_.sceneName(int(i));
    if (name.empty()) fail("no scene at build index " + std::to_string(i));
  } else {
    fail("\"scene\" must be a scene name or a build index");
  }
  // Checked ahead of the load so that a mistyped name is answered with the path that was looked
  // for.
  if (!engine_.sceneExists(name))
    fail("no scene \"" + name + "\" (no file " + engine_.scenePath(name).string() + ")");
  if (!engine_.loadSceneNow(name)) {
    // The scene exists but did not load; the newest log line is given as the reason.
    const auto& lines = engine_.log().all();
    fail(lines.empty() ? "scene \"" + name + "\" not loaded" : lines.back());
  }
  Answer a = okAnswer();
  a["scene"] = engine_.activeScene();
  a["frame"] = engine_.time().frame;
  return a;
}

Driver::Answer Driver::cmdFrames(const Json& c) {
  // Zero is allowed and simply answers with the current frame number.
  int64_t n = wholeNumber(need(c, "n"), "n", 0, kMaxFrames);
  for (int64_t i = 0; i < n && !quit_; ++i) step();
  return frameAnswer();
}

Driver::Answer Driver::cmdSeconds(const Json& c) {
  double t = finiteNumber(need(c, "t"), "t");
  // The limit is the frame limit turned into seconds: at 60 fps, 10,000,000 / 60 gives 166666.
  if (t < 0 || t * fps_ > double(kMaxFrames)) fail("\"t\" must be in 0.." + std::to_string(kMaxFrames / fps_));
  // Measured in unscaled time, so a game paused with a time scale of 0 does not keep the loop
  // running forever. Frames are not cut short: at 60 fps a "t" of 0.11 is 6.6 frames, so 7 are
  // run.
  const int64_t until = engine_.time().realNs + ke::Time::toNs(t);
  while (engine_.time().realNs < until) step();
  return frameAnswer();
}

// The list replaces the whole set of fingers: one left out is lifted, and an empty list lifts them
// all. Fingers are collected in a local vector first, so a bad entry leaves the engine's input as
// it was.
Driver::Answer Driver::cmdTouch(const Json& c) {
  const Json& list = need(c, "touches");
  if (!list.is_array()) fail("\"touches\" must be an array of {\"id\":I,\"x\":X,\"y\":Y}");
  if (list.size() > size_t(kMaxTouches)) fail("at most " + std::to_string(kMaxTouches) + " touches");
  std::vector<ke::Finger> fingers;
  for (const Json& t : list) {
    if (!t.is_object()) fail("a touch is {\"id\":I,\"x\":X,\"y\":Y}");
    ke::Finger f;
    f.id = int(wholeNumber(need(t, "id"), "id", 0, 1000000));
    f.position = {floatNumber(need(t, "x"), "x"), floatNumber(need(t, "y"), "y")};
    // Ids must be unique within one command. With at most 20 touches this is no more than 190
    // comparisons.
    for (const ke::Finger& g : fingers)
      if (g.id == f.id) fail("touch id " + std::to_string(f.id) + " given twice");
    fingers.push_back(f);
  }
  // The single pointer follows the first finger. When all are lifted it keeps its last position
  // and is only marked as not pressed. This has to come before setFingers, which takes the vector
  // over.
  if (!fingers.empty()) engine_.input().setPointer(fingers.front().position, true);
  else engine_.input().setPointer(engine_.input().pointer(), false);
  engine_.input().setFingers(std::move(fingers));
  return okAnswer();
}

Driver::Answer Driver::cmdKey(const Json& c) {
  std::string key = needText(c, "key");
  // Only a one-character text counts as a digit, so "10" falls through to the unknown key error.
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    engine_.input().pressDigit(key[0]);
    return okAnswer();
  }
  if (key != "back") fail("unknown key \"" + key + "\" (keys: back, 0 to 9)");
  engine_.input().pressBack();
  return okAnswer();
}

// The given criteria must all hold together. Finding nothing is not an error: the answer is ok
// with an empty "objects" list.
Driver::Answer Driver::cmdFind(const Json& c) {
  auto name = c.find("name"), tag = c.find("tag"), comp = c.find("component");
  if (name == c.end() && tag == c.end() && comp == c.end()) fail("give \"name\", \"tag\" or \"component\"");
  for (auto it : {name, tag, comp})
    if (it != c.end() && !it->is_string()) fail("\"" + it.key() + "\" must be a text");
  // By default an object that is inactive itself or through a parent is left out.
  bool inactive = false;
  if (auto it = c.find("inactive"); it != c.end()) inactive = flag(*it, "inactive");

  Json objects = Json::array();
  // A slash makes the name a path, giving at most one result, still subject to the tag, component
  // and activity tests. A plain name is compared with each object in the world and can match
  // several.
  if (name != c.end() && name->get_ref<const std::string&>().find('/') != std::string::npos) {
    // A path names one object.
    ke::GameObject* o = engine_.world().findPath(name->get<std::string>());
    bool fits = o && !o->destroyed() && (inactive || o->activeInHierarchy());
    if (fits && tag != c.end()) fits = o->tag == tag->get<std::string>();
    if (fits && comp != c.end()) {
      fits = false;
      for (auto& k : o->components()) fits = fits || isOfTypeNamed(*k, comp->get<std::string>());
    }
    if (fits) objects.push_back(objectRef(o));
  } else {
    for (auto& up : engine_.world().objects()) {
      const ke::GameObject& o = *up;
      if (o.destroyed() || (!inactive && !o.activeInHierarchy())) continue;
      if (name != c.end() && o.name != name->get_ref<const std::string&>()) continue;
      if (tag != c.end() && o.tag != tag->get_ref<const std::string&>()) continue;
      if (comp != c.end()) {
        bool has = false;
        for (auto& k : o.components()) has = has || isOfTypeNamed(*k, comp->get_ref<const std::string&>());
        if (!has) continue;
      }
      objects.push_back(objectRef(&o));
    }
  }
  Answer a = okAnswer();
  a["objects"] = std::move(objects);
  return a;
}

Driver::Answer Driver::cmdObject(const Json& c) {
  ke::GameObject& o = selectObject(c);
  ke::WriteContext w;
  Answer a = okAnswer();
  a["id"] = objectRef(&o);
  a["name"] = o.name;
  a["path"] = o.path();
  a["tag"] = o.tag;
  a["active"] = o.activeSelf();
  a["activeInHierarchy"] = o.activeInHierarchy();
  a["parent"] = objectRef(o.parent());
  Json kids = Json::array();
  // Destroyed children may still be in the list; they are skipped, as selectObject would refuse
  // them anyway.
  for (ke::GameObject* k : o.children())
    if (!k->destroyed()) kids.push_back(objectRef(k));
  a["children"] = std::move(kids);
  // The two arrays run in parallel: enabled[i] belongs to components[i].
  Json comps = Json::array(), enabled = Json::array();
  for (auto& k : o.components()) {
    comps.push_back(k->type().name);
    enabled.push_back(k->enabled());
  }
  a["components"] = std::move(comps);
  a["enabled"] = std::move(enabled);
  a["position"] = ke::Codec<ke::Vec3>::write(o.position(), w);
  a["localPosition"] = ke::Codec<ke::Vec3>::write(o.localPosition(), w);
  a["rotation"] = o.rotation().zDegrees();
  a["scale"] = ke::Codec<ke::Vec3>::write(o.lossyScale(), w);
  a["dontDestroyOnLoad"] = o.dontDestroyOnLoad;
  // A UI element's rectangle in touch pixels (origin bottom left), so a script can tap it as a finger would.
  ke::RectF r;
  // The canvas rectangle is measured from the top, touches from the bottom, hence the flip: on a
  // screen 720 high, a bottom edge at 680 gives y = 40. Objects for which uiCanvasRect returns
  // false get no "rect" key.
  const ke::Screen& sc = engine_.screen();
  if (ke::uiCanvasRect(o, sc.width, sc.height, r)) a["rect"] = Json::array({r.x, float(sc.height) - r.bottom(), r.w, r.h});
  return a;
}

// `enabled` is every component's own switch; other fields come from the component's schema.
Driver::Answer Driver::cmdGet(const Json& c) {
  ke::GameObject& o = selectObject(c);
  ke::Component& comp = selectComponent(c, o);
  std::string field = needText(c, "field");
  Answer a = okAnswer();
  if (field == "enabled") {
    a["value"] = comp.enabled();
    return a;
  }
  // Null means the name is not in the schema; the error then lists the names that would work.
  const ke::FieldInfo* f = comp.type().field(field);
  if (!f) {
    std::string all;
    for (const auto& fi : comp.type().fields) all += (all.empty() ? "" : ", ") + fi.name;
    fail(comp.type().name + " has no field \"" + field + "\" (fields: enabled" + (all.empty() ? "" : ", ") + all + ")");
  }
  ke::WriteContext w;
  a["value"] = f->write(comp, w);
  return a;
}

Driver::Answer Driver::cmdSet(const Json& c) {
  ke::GameObject& o = selectObject(c);
  ke::Component& comp = selectComponent(c, o);
  std::string field = needText(c, "field");
  const Json& value = need(c, "value");
  Answer a = okAnswer();
  if (field == "enabled") {
    comp.setEnabled(flag(value, "value"));
    a["value"] = comp.enabled();
    return a;
  }
  const ke::FieldInfo* f = comp.type().field(field);
  if (!f) fail(comp.type().name + " has no field \"" + field + "\"");
  ke::WriteContext w;
  // Kept in the same JSON form the field reader takes, so the old value can be put back if reading
  // the new one fails.
  Json before = f->write(comp, w);
  ke::LoadContext ctx = valueContext(engine_, "set " + comp.type().name + "." + field);
  try {
    f->read(comp, value, ctx);
  } catch (const ke::LoadError& err) {
    // A value that fails half-way (an array with one bad element) must not leave the field half-written.
    try {
      // Should restoring fail as well, that second error is dropped and the answer still carries
      // the first one.
      ke::LoadContext undo = valueContext(engine_, "undo");
      f->read(comp, before, undo);
    } catch (const ke::LoadError&) {
    }
    // Needed on the failing path too, since the field may have been written twice by now.
    comp.fieldsChanged();
    fail("bad value for " + comp.type().name + "." + field + ": " + loadErrorText(err));
  }
  comp.fieldsChanged();
  // Read back from the component instead of echoing the input, so the script sees the value as it
  // was stored.
  a["value"] = f->write(comp, w);
  return a;
}

Driver::Answer Driver::cmdCall(const Json& c) {
  ke::GameObject& o = selectObject(c);
  std::string method = needText(c, "method");
  Json args = Json::array();
  if (auto it = c.find("args"); it != c.end()) args = *it;
  if (!args.is_array()) fail("\"args\" must be an array");

  ke::Component* target = nullptr;
  const ke::MethodInfo* m = nullptr;
  // The pointer it returns leads into the type's method table, so it stays valid after the loop
  // over the components has ended.
  auto lookup = [&](ke::Component& k) {
    for (const auto& mi : k.type().methods)
      if (mi.name == method) return &mi;
    // The cast gives both returns the same type; with a deduced return type a lambda cannot mix a
    // pointer and a bare nullptr.
    return static_cast<const ke::MethodInfo*>(nullptr);
  };
  // With a component named, only that one is searched, and the error lists its methods. Otherwise
  // component order decides between several that have the method.
  if (c.contains("component")) {
    target = &selectComponent(c, o);
    m = lookup(*target);
    if (!m) {
      std::string all;
      for (const auto& mi : target->type().methods) all += (all.empty() ? "" : ", ") + mi.name;
      fail(target->type().name + " has no method \"" + method + "\" (methods: " + (all.empty() ? "none" : all) + ")");
    }
  } else {
    // No component named: the first one that has the method.
    for (auto& k : o.components())
      if ((m = lookup(*k))) { target = k.get(); break; }
    if (!m) fail("no component of \"" + o.path() + "\" has a method \"" + method + "\"");
  }
  ke::LoadContext ctx = valueContext(engine_, "call " + target->type().name + "." + method);
  Json result;
  try {
    // Arguments go through the same strict context as set: references are "#N" or paths, and a
    // LoadError becomes the answer's error.
    result = m->invoke(*target, args, ctx);
  } catch (const ke::LoadError& err) {
    fail("bad arguments for " + target->type().name + "." + method + ": " + loadErrorText(err));
  }
  Answer a = okAnswer();
  a["value"] = std::move(result);
  return a;
}

Driver::Answer Driver::cmdSend(const Json& c) {
  ke::GameObject& o = selectObject(c);
  std::string message = needText(c, "message");
  if (message.empty()) fail("\"message\" is empty");
  bool require = true;
  if (auto it = c.find("require"); it != c.end()) require = flag(*it, "require");
  Json args = Json::array();
  if (auto it = c.find("args"); it != c.end()) args = *it;
  if (!args.is_array()) fail("\"args\" must be an array");
  // Whether a receiver was found is told by "received"; a false there still comes with "ok" true.
  bool received = engine_.sendMessage(o, ke::intern(message), require, args);
  Answer a = okAnswer();
  a["received"] = received;
  return a;
}

Driver::Answer Driver::cmdPrefs(const Json&) {
  Json ints = Json::object(), floats = Json::object();
  for (const auto& [k, v] : engine_.store().allInts()) ints[k] = v;
  // JSON has no infinity or NaN, so such a stored float is shown as null.
  for (const auto& [k, v] : engine_.store().allFloats()) floats[k] = std::isfinite(v) ? Json(v) : Json(nullptr);
  Answer a = okAnswer();
  a["int"] = std::move(ints);
  a["float"] = std::move(floats);
  return a;
}

Driver::Answer Driver::cmdPrefsSet(const Json& c) {
  std::string key = needText(c, "key");
  if (key.empty()) fail("\"key\" is empty");
  auto i = c.find("int"), f = c.find("float"), t = c.find("text");
  // Each comparison adds 0 or 1, so the sum is the number of values given: none and two are both
  // refused.
  int given = (i != c.end()) + (f != c.end()) + (t != c.end());
  if (given != 1) fail("give exactly one of \"int\", \"float\" or \"text\"");
  // Everything is checked before the store is touched.
  bool saved = false;
  if (i != c.end()) {
    // The range check makes the narrowing cast lossless: 2147483648 is refused instead of wrapping
    // to a negative number.
    const int32_t v = int32_t(wholeNumber(*i, "int", INT32_MIN, INT32_MAX));
    saved = engine_.store().setInt(key, v);
  } else if (f != c.end()) {
    const float v = floatNumber(*f, "float");
    saved = engine_.store().setFloat(key, v);
  } else {
    if (!t->is_string()) fail("\"text\" must be a text");
    saved = engine_.store().setString(key, t->get<std::string>());
  }
  if (!saved) notSaved();
  return okAnswer();
}

Driver::Answer Driver::cmdPrefsClear(const Json& c) {
  // Without "key" the whole store is cleared, not just one entry.
  const bool saved = c.contains("key") ? engine_.store().deleteKey(needText(c, "key")) : engine_.store().clearAll();
  if (!saved) notSaved();
  return okAnswer();
}

// Leaves through fail, so the okAnswer after a call to it is not reached. The "ok" false it causes
// speaks of the write to disk, not of the value being refused.
void Driver::notSaved() const {
  fail("not saved: " + engine_.store().lastError() +
       " (the change holds for this run and is written as soon as the store can be written)");
}

Driver::Answer Driver::cmdTime(const Json&) {
  const ke::Time& t = engine_.time();
  Answer a = okAnswer();
  a["timeScale"] = t.timeScale;
  // Both times are kept in whole nanoseconds and turned into seconds only here.
  a["time"] = double(t.scaledNs) / double(ke::Time::kNs);
  a["unscaledTime"] = double(t.realNs) / double(ke::Time::kNs);
  a["frame"] = t.frame;
  a["fixedSteps"] = t.fixedSteps;
  return a;
}

Driver::Answer Driver::cmdScreenshot(const Json& c) {
  std::string file = needText(c, "file");
  if (file.empty()) fail("\"file\" is empty");
  // The system would read the name only up to a NUL and write (and make folders) somewhere else.
  if (file.find('\0') != std::string::npos) fail("\"file\" holds a NUL byte");
  std::filesystem::path p(file);
  std::error_code ec;
  // The error code is not looked at; whether the picture could be written is decided by
  // writeScreenshot below. A bare file name has no folder to make.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string why;
  if (!writeScreenshot(engine_, p, why)) fail("no screenshot: " + why);
  Answer a = okAnswer();
  a["file"] = file;
  return a;
}

Driver::Answer Driver::cmdLog(const Json&) {
  Json lines = Json::array();
  // Draining hands each line out once, so a second log command returns only what came after the
  // first.
  for (std::string& l : engine_.log().drain()) lines.push_back(std::move(l));
  Answer a = okAnswer();
  a["lines"] = std::move(lines);
  return a;
}

// Frames without drawing run several times faster; buttons then hit by their layout alone.
Driver::Answer Driver::cmdRender(const Json& c) {
  auto on = c.find("on");
  if (on == c.end()) fail("\"on\" is missing");
  const bool draw = flag(*on, "on");
  // Stays in force until the next render command; the constructor starts with drawing off.
  engine_.setRendering(draw);
  Answer a = okAnswer();
  a["on"] = draw;
  return a;
}

Driver::Answer Driver::cmdQuit(const Json&) {
  // Only sets the flag: run still writes this answer and then leaves its loop.
  quit_ = true;
  return okAnswer();
}

Driver::Answer Driver::cmdPlatformSet(const Json& c) {
  ke::Platform& p = engine_.platform();
  // Check everything before changing anything.
  auto net = c.find("internet"), q = c.find("quality"), lang = c.find("language");
  // A setting that is not given keeps its present value, so the command without any settings just
  // reads them back.
  bool online = net != c.end() ? flag(*net, "internet") : p.internetReachable;
  int quality = q != c.end() ? int(wholeNumber(*q, "quality", 0, 10)) : p.qualityLevel;
  if (lang != c.end() && !lang->is_string()) fail("\"language\" must be a text");
  p.internetReachable = online;
  p.qualityLevel = quality;
  if (lang != c.end()) p.language = lang->get<std::string>();
  Answer a = okAnswer();
  a["internet"] = p.internetReachable;
  a["quality"] = p.qualityLevel;
  a["language"] = p.language;
  return a;
}

}  // namespace kestrel
