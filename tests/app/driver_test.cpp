// The headless driver in process: one answer per line, errors for bad lines, values through the component schema.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "../engine/engine_test_util.hpp"
#include "../engine/render/render_fixture.hpp"
#include "app/driver.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/schema.hpp"

using nlohmann::json;

namespace {

// Gives the driver tests a component to drive from outside: fields of several schema kinds for
// `get` and `set`, methods for `call` and `send`, and an update() that copies the frame's input
// into fields. The tests do not touch a Gauge object directly; they hand command lines to the
// driver and read the fields back through the schema. So input can be checked only after a
// `frames` or `seconds` command has run update().
class Gauge : public ke::Component {
  KE_COMPONENT(Gauge, ke::Component)
 public:
  // The defaults from here to `flag` double as expected values: ValuesGoThroughTheComponentSchema
  // reads each listed field before writing it. 1.5 and its replacement 0.25 are exact in binary,
  // so comparing them through JSON needs no tolerance.
  int count = 0;
  float speed = 1.5f;
  std::string text = "hi";
  ke::Vec3 where{1, 2, 3};
  ke::Color tint{1, 0, 0, 1};
  // The Main scene fills this by path ("Canvas/Timer"), while the driver answers it as "#N", the
  // object's id.
  ke::ObjRef target;
  std::vector<int> list{1, 2};
  bool flag = false;
  // What update saw, for the input checks.
  int touches = 0;
  // Empty when no finger is down; otherwise the phase of the first touch in the last frame that
  // ran.
  std::string phase;
  float dx = 0;
  bool back = false;

  // The strings are the names that scene files and commands use, so a member left out here could
  // not be reached by `get` or `call`. "enabled" is absent although the tests get and set it: it
  // is not one of Gauge's own fields.
  static void schema(ke::Schema& s) {
    s.field("count", &Gauge::count)
        .field("speed", &Gauge::speed)
        .field("text", &Gauge::text)
        .field("where", &Gauge::where)
        .field("tint", &Gauge::tint)
        .field("target", &Gauge::target)
        .field("list", &Gauge::list)
        .field("flag", &Gauge::flag)
        .field("touches", &Gauge::touches)
        .field("phase", &Gauge::phase)
        .field("dx", &Gauge::dx)
        .field("back", &Gauge::back)
        .method("add", &Gauge::add)
        .method("reset", &Gauge::reset)
        .method("label", &Gauge::label)
        .method("explode", &Gauge::explode)
        .method("ping", &Gauge::ping);
  }
  // Returns the new total, so one `call` shows both that the argument arrived and that the result
  // came back: 0 + 4 answers 4, then 3 more answers 7.
  int add(int n) { return count += n; }
  // Returns nothing, which the driver must answer as a null value.
  void reset() { count = 0; }
  std::string label() const { return text + std::to_string(count); }
  // The exception has to end up as an error answer holding "boom"; if it escaped handle(), the
  // test would fail with an exception instead.
  void explode() { throw std::runtime_error("boom"); }
  // Takes and returns nothing, so it serves as a `send` message and as the target of a button's
  // onClick. Counting up shows how many times it ran.
  void ping() { ++count; }
  void update() override {
    const ke::Input& in = engine().input();
    touches = in.touchCount();
    back = in.backPressed();
    // Cleared before the touch check, so a frame without a finger does not keep the phase and
    // movement of an earlier one.
    phase.clear();
    dx = 0;
    if (touches > 0) {
      // Indexed by the integer value of the touch phase, so the order must follow the enum's, and
      // the list has to grow with it.
      static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
      phase = names[int(in.touch(0).phase)];
      dx = in.touch(0).deltaPosition.x;
    }
  }
};

// Members are destroyed in reverse order: the driver goes before the engine it was built on, and
// the engine before the temporary assets its configuration came from. Keep this declaration order.
struct DriverTest : ::testing::Test {
  ketest::TempAssets assets;
  std::unique_ptr<ke::Engine> engine;
  std::unique_ptr<kestrel::Driver> driver;

  // The order matters: the files are written before the engine is asked to load them, and Gauge is
  // registered before Main loads because that scene names the type.
  void SetUp() override {
    assets.buildList(R"({"scenes":["Main","Other"]})");
    // The details here are expected values elsewhere: "Off" is the inactive object that searches
    // must skip, and "twin" holds two Gauges, the second starting at 5, for selection by index and
    // for messages that reach both.
    assets.scene("Main", R"({"format":1,"objects":[
      {"name":"master","tag":"GameController","components":[{"type":"Gauge","target":"Canvas/Timer"}]},
      {"name":"Canvas","children":[{"name":"Timer","tag":"UI"},{"name":"Off","tag":"UI","active":false}]},
      {"name":"twin","tag":"UI","components":[{"type":"Gauge"},{"type":"Gauge","count":5}]}]})");
    assets.scene("Other", R"({"format":1,"objects":[{"name":"other"}]})");
    // Left out of the build list but still loadable by name: the test of bad lines expects the
    // error to point at the text "no" in the integer field count.
    assets.scene("Broken", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Gauge","count":"no"}]}]})");
    engine = std::make_unique<ke::Engine>(assets.config());
    engine->registry().add<Gauge>();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null driver.
    ASSERT_TRUE(engine->loadSceneNow("Main"));
    driver = std::make_unique<kestrel::Driver>(*engine);
  }
  // An answer must fit on one line because a reader of the driver's output splits it at newlines;
  // a newline inside a text has to be escaped. An answer that is not JSON makes parse throw, which
  // fails the test.
  json ask(const std::string& line) {
    std::string answer = driver->handle(line);
    EXPECT_EQ(answer.find('\n'), std::string::npos);
    return json::parse(answer);
  }
  // A missing "ok" counts as a failure. The check is not fatal, so the answer is returned even
  // then and the caller's own checks run too.
  json ok(const std::string& line) {
    json a = ask(line);
    EXPECT_EQ(a.value("ok", false), true) << line << " -> " << a.dump();
    return a;
  }
  // Looks the id up at the time of the call, so the tests do not depend on how ids are numbered.
  // The path must exist, as the result is dereferenced; inactive objects such as Canvas/Off are
  // found too.
  std::string ref(const char* path) { return "#" + std::to_string(engine->world().findPath(path)->id()); }
};

}  // namespace

// Runs every bad line through one driver, then checks that time, scene, prefs, the Gauge and the
// quit flag are as before. A command that did part of its work before refusing would show up
// there.
TEST_F(DriverTest, BadLinesGetAnErrorAnswerAndChangeNothing) {
  struct Bad {
    const char* line;
    const char* error;  // part of the error text
  };
  // Some cases turn on exact limits. 2147483648 is one more than the largest 32-bit int. 1e39 fits
  // a double but not a float, whose largest value is about 3.4e38, while 1e400 does not even fit a
  // double. "At byte 20" is the zero-based offset of 1e400, as 20 characters stand before it.
  // Index 2 on "twin" is one past its two Gauges. The scene "9" is a text and so a name, whereas 7
  // is a build index.
  const Bad cases[] = {
      {"not json", "not a JSON object"},
      {"{\"cmd\":\"frames\",", "not a JSON object"},
      {"[1,2]", "a command is a JSON object"},
      {"{}", "missing \"cmd\""},
      {R"({"cmd":5})", "missing \"cmd\""},
      {R"({"cmd":"fly"})", "unknown command \"fly\""},
      {R"({"cmd":"frames"})", "missing \"n\""},
      {R"({"cmd":"frames","n":-1})", "\"n\" must be in"},
      {R"({"cmd":"frames","n":1.5})", "whole number"},
      {R"({"cmd":"frames","n":"3"})", "whole number"},
      {R"({"cmd":"frames","n":99999999999})", "\"n\" must be in"},
      {R"({"cmd":"seconds","t":-1})", "\"t\" must be in"},
      {R"({"cmd":"touch","touches":{"id":0}})", "must be an array"},
      {R"({"cmd":"touch","touches":[{"id":0,"x":1}]})", "missing \"y\""},
      {R"({"cmd":"touch","touches":[{"id":0,"x":1,"y":1},{"id":0,"x":2,"y":2}]})", "given twice"},
      {R"({"cmd":"key","key":"home"})", "unknown key"},
      {R"({"cmd":"object","object":"nobody"})", "no object \"nobody\""},
      {R"({"cmd":"object","object":"Canvas/Nope"})", "no object \"Canvas/Nope\""},
      {R"({"cmd":"object","object":"#999999"})", "no object \"#999999\""},
      {R"({"cmd":"object","object":"#12x"})", "bad reference"},
      {R"({"cmd":"object","object":"#"})", "bad reference"},
      {R"({"cmd":"object","object":"#-1"})", "bad reference"},
      {R"({"cmd":"object","object":"# 1"})", "bad reference"},
      {R"({"cmd":"object","object":7})", "\"object\" must be a path"},
      {R"({"cmd":"object"})", "missing \"object\""},
      {R"({"cmd":"get","object":"master","component":"Rigidbody2D","field":"count"})", "has no component \"Rigidbody2D\" (it has: Gauge)"},
      {R"({"cmd":"get","object":"master","component":"Gauge","field":"nope"})", "Gauge has no field \"nope\""},
      {R"({"cmd":"get","object":"twin","component":"Gauge","index":2,"field":"count"})", "has no component"},
      {R"({"cmd":"set","object":"master","component":"Gauge","field":"count","value":"x"})", "bad value for Gauge.count: expected an integer"},
      {R"({"cmd":"set","object":"master","component":"Gauge","field":"count"})", "missing \"value\""},
      {R"({"cmd":"set","object":"master","component":"Gauge","field":"target","value":"nobody"})", "no object \"nobody\""},
      {R"({"cmd":"set","object":"master","component":"Gauge","field":"enabled","value":1})", "true or false"},
      {R"({"cmd":"call","object":"master","component":"Gauge","method":"fly"})", "has no method \"fly\""},
      {R"({"cmd":"call","object":"master","component":"Gauge","method":"add"})", "expected 1 arguments, got 0"},
      {R"({"cmd":"call","object":"master","component":"Gauge","method":"add","args":["x"]})", "expected an integer (at /args/0)"},
      {R"({"cmd":"call","object":"master","component":"Gauge","method":"add","args":3})", "\"args\" must be an array"},
      {R"({"cmd":"call","object":"master","method":"explode"})", "boom"},
      {R"({"cmd":"call","object":"Canvas","method":"add","args":[1]})", "has a method \"add\""},
      {R"({"cmd":"send","object":"master"})", "missing \"message\""},
      {R"({"cmd":"load","scene":"Nowhere"})", "no scene \"Nowhere\""},
      {R"({"cmd":"load","scene":"../Main"})", "no scene"},
      {R"({"cmd":"load","scene":7})", "no scene at build index 7"},
      {R"({"cmd":"load","scene":"Broken"})", "/objects/0/components/0/count"},
      {R"({"cmd":"load","scene":true})", "scene name or a build index"},
      {R"({"cmd":"find"})", "give \"name\", \"tag\" or \"component\""},
      {R"({"cmd":"find","name":3})", "\"name\" must be a text"},
      {R"({"cmd":"prefs.set","key":"k","int":1,"float":2})", "exactly one"},
      {R"({"cmd":"prefs.set","key":"k"})", "exactly one"},
      {R"({"cmd":"prefs.set","key":"k","int":2147483648})", "\"int\" must be in -2147483648..2147483647"},
      {R"({"cmd":"prefs.set","key":"k","int":1.5})", "whole number"},
      {R"({"cmd":"prefs.set","int":1})", "missing \"key\""},
      {R"({"cmd":"screenshot"})", "missing \"file\""},
      {R"({"cmd":"screenshot","file":"shot.png"})", "no render module"},
      {R"({"cmd":"screenshot","file":"/tmp/kestrel-nul\u0000/x.png"})", "holds a NUL byte"},
      {R"({"cmd":"platform.set","quality":"high"})", "\"quality\" must be a whole number"},
      {R"({"cmd":"platform.set","internet":1})", "true or false"},
      // Numbers beyond a double fail in the parser, numbers beyond a float when they are read.
      {R"({"cmd":"frames","n":1e400})", "number overflow parsing '1e400' (at byte 20)"},
      {R"({"cmd":"seconds","t":-1e392})", "number overflow"},
      {R"({"cmd":"set","object":"master","component":"Gauge","field":"speed","value":1e39})", "does not fit a float"},
      {R"({"cmd":"set","object":"master","component":"Gauge","field":"where","value":[0,1e39,0]})", "does not fit a float"},
      {R"({"cmd":"prefs.set","key":"k","float":-1e39})", "\"float\" does not fit a float"},
      {R"({"cmd":"touch","touches":[{"id":0,"x":1e39,"y":1}]})", "\"x\" does not fit a float"},
      {R"({"cmd":"load","scene":"9"})", "no scene \"9\" (no file "},
      {R"({"cmd":"call","object":"master","method":"add","args":[{"x":1}]})", "expected an integer"},
  };
  // Keeps the complete answer, so the comparison after the loop covers every time value the driver
  // reports and not just the frame number.
  json before = ok(R"({"cmd":"time"})");
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.line);
    json a = ask(c.line);
    // Fatal, because indexing an array or a plain value by "ok" would throw and hide which line
    // was at fault.
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["ok"], false);
    ASSERT_TRUE(a["error"].is_string());
    EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a["error"];
  }
  EXPECT_EQ(ok(R"({"cmd":"time"})"), before);  // no frame ran
  EXPECT_EQ(ok(R"({"cmd":"scene"})")["scene"], "Main");
  EXPECT_EQ(ok(R"({"cmd":"prefs"})")["int"], json::object());
  // Still 0 after the refused `set` and `add` lines aimed at this component.
  EXPECT_EQ(ok(R"({"cmd":"get","object":"master","component":"Gauge","field":"count"})")["value"], 0);
  EXPECT_FALSE(driver->quitRequested());
}

// Each field is read, written and read again. The answer to `set` must already be the new value,
// and the second `get` shows that it was stored and not merely echoed.
TEST_F(DriverTest, ValuesGoThroughTheComponentSchema) {
  struct Value {
    const char* field;
    // nlohmann turns a braced list into an array unless every element is a pair starting with a
    // text, so {1, 2, 3} is an array here, while {{"level1", 1}} in the prefs test is an object.
    json initial, next;
  };
  const Value values[] = {
      {"count", 0, -7},
      {"speed", 1.5, 0.25},
      {"text", "hi", "héllo"},
      {"where", {1, 2, 3}, {4, 5, 6}},
      {"tint", {1, 0, 0, 1}, {0, 0.5, 1, 0.25}},
      {"list", {1, 2}, {3, 4, 5}},
      {"flag", false, true},
      {"enabled", true, false},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.field);
    // The part that `get` and `set` share; for count it is
    // "object":"master","component":"Gauge","field":"count", to which `set` adds the value.
    std::string sel = std::string(R"("object":"master","component":"Gauge","field":")") + v.field + "\"";
    EXPECT_EQ(ok(R"({"cmd":"get",)" + sel + "}")["value"], v.initial);
    EXPECT_EQ(ok(R"({"cmd":"set",)" + sel + ",\"value\":" + v.next.dump() + "}")["value"], v.next);
    EXPECT_EQ(ok(R"({"cmd":"get",)" + sel + "}")["value"], v.next);
  }
  // References read and write as "#N"; a path works too; null clears.
  std::string timer = ref("Canvas/Timer");
  EXPECT_EQ(ok(R"({"cmd":"get","object":"master","component":"Gauge","field":"target"})")["value"], timer);
  // An inactive object can be a target, and a path given on the way in comes back as "#N".
  EXPECT_EQ(ok(R"({"cmd":"set","object":"master","component":"Gauge","field":"target","value":"Canvas/Off"})")["value"],
            ref("Canvas/Off"));
  EXPECT_EQ(ok(R"({"cmd":"set","object":"master","component":"Gauge","field":"target","value":")" + timer + "\"}")["value"], timer);
  EXPECT_TRUE(ok(R"({"cmd":"set","object":"master","component":"Gauge","field":"target","value":null})")["value"].is_null());
  // A value that fails part-way leaves the field as it was.
  ok(R"({"cmd":"set","object":"master","component":"Gauge","field":"list","value":[7,8]})");
  // The 9 is valid and the "x" is not. The field must still be [7,8] afterwards, so the list may
  // not be filled in place while its elements are being read.
  EXPECT_EQ(ask(R"({"cmd":"set","object":"master","component":"Gauge","field":"list","value":[9,"x"]})")["ok"], false);
  EXPECT_EQ(ok(R"({"cmd":"get","object":"master","component":"Gauge","field":"list"})")["value"], json({7, 8}));
  // The second component of a type by index; "#N" selects too.
  EXPECT_EQ(ok(R"({"cmd":"get","object":")" + ref("twin") + R"(","component":"Gauge","index":1,"field":"count"})")["value"], 5);
}

TEST_F(DriverTest, CallAndSendReachOperationsByName) {
  // The calls build on each other: 0 + 4 = 4, then 4 + 3 = 7, which is the 7 in "hi7", and reset
  // brings count back to 0.
  EXPECT_EQ(ok(R"({"cmd":"call","object":"master","component":"Gauge","method":"add","args":[4]})")["value"], 4);
  EXPECT_EQ(ok(R"({"cmd":"call","object":"master","method":"add","args":[3]})")["value"], 7);  // first component with it
  EXPECT_EQ(ok(R"({"cmd":"call","object":"master","component":"Gauge","method":"label"})")["value"], "hi7");
  EXPECT_TRUE(ok(R"({"cmd":"call","object":"master","component":"Gauge","method":"reset","args":[]})")["value"].is_null());
  EXPECT_EQ(ok(R"({"cmd":"get","object":"master","component":"Gauge","field":"count"})")["value"], 0);

  // A message reaches every component that has the operation.
  EXPECT_EQ(ok(R"({"cmd":"send","object":"twin","message":"ping"})")["received"], true);
  EXPECT_EQ(ok(R"({"cmd":"get","object":"twin","component":"Gauge","index":1,"field":"count"})")["value"], 6);
  EXPECT_EQ(ok(R"({"cmd":"get","object":"twin","component":"Gauge","field":"count"})")["value"], 1);
  // No receiver: answered, and the log says so.
  ok(R"({"cmd":"log"})");
  // The log was emptied just before, so the single line expected below can only come from this
  // message.
  EXPECT_EQ(ok(R"({"cmd":"send","object":"Canvas","message":"ping"})")["received"], false);
  json log = ok(R"({"cmd":"log"})")["lines"];
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].get<std::string>().find("no receiver"), std::string::npos);
  EXPECT_EQ(ok(R"({"cmd":"log"})")["lines"], json::array());  // drained
  // With "require" false a missing receiver is expected: the answer is the same, but nothing goes
  // to the log.
  EXPECT_EQ(ok(R"({"cmd":"send","object":"Canvas","message":"ping","require":false})")["received"], false);
  EXPECT_EQ(ok(R"({"cmd":"log"})")["lines"], json::array());
}

TEST_F(DriverTest, FindAndObjectDescribeTheScene) {
  // The expected lists are in scene order, children straight after their parent. Asking for
  // inactive objects therefore puts Off between Timer and twin, not at the end.
  EXPECT_EQ(ok(R"({"cmd":"find","tag":"UI"})")["objects"], json({ref("Canvas/Timer"), ref("twin")}));
  EXPECT_EQ(ok(R"({"cmd":"find","tag":"UI","inactive":true})")["objects"],
            json({ref("Canvas/Timer"), ref("Canvas/Off"), ref("twin")}));
  // An inactive object is not found by its name, nor by its full path two lines further down,
  // unless "inactive" is given.
  EXPECT_EQ(ok(R"({"cmd":"find","name":"Off"})")["objects"], json::array());
  EXPECT_EQ(ok(R"({"cmd":"find","name":"Canvas/Timer"})")["objects"], json({ref("Canvas/Timer")}));
  EXPECT_EQ(ok(R"({"cmd":"find","name":"Canvas/Off"})")["objects"], json::array());
  // An object is listed once however many matching components it has: twin has two Gauges.
  // Criteria given together must all hold, so adding the tag UI drops master.
  EXPECT_EQ(ok(R"({"cmd":"find","component":"Gauge"})")["objects"], json({ref("master"), ref("twin")}));
  EXPECT_EQ(ok(R"({"cmd":"find","component":"Gauge","tag":"UI"})")["objects"], json({ref("twin")}));

  json o = ok(R"({"cmd":"object","object":"Canvas/Timer"})");
  EXPECT_EQ(o["id"], ref("Canvas/Timer"));
  EXPECT_EQ(o["name"], "Timer");
  EXPECT_EQ(o["path"], "Canvas/Timer");
  EXPECT_EQ(o["tag"], "UI");
  EXPECT_EQ(o["active"], true);
  EXPECT_EQ(o["parent"], ref("Canvas"));
  EXPECT_EQ(o["children"], json::array());
  EXPECT_EQ(o["position"], json({0, 0, 0}));
  json c = ok(R"({"cmd":"object","object":"Canvas"})");
  EXPECT_EQ(c["children"], json({ref("Canvas/Timer"), ref("Canvas/Off")}));
  EXPECT_TRUE(c["parent"].is_null());
  json off = ok(R"({"cmd":"object","object":"Canvas/Off"})");
  EXPECT_EQ(off["active"], false);
  EXPECT_EQ(off["activeInHierarchy"], false);
  json t = ok(R"({"cmd":"object","object":"twin"})");
  // One entry per component, repeats included, so a position among equal names matches the "index"
  // that `get` takes.
  EXPECT_EQ(t["components"], json({"Gauge", "Gauge"}));
}

// A UI element's rectangle is given in touch pixels, so a finger put at its middle lands on it: a script taps
// buttons as a player does. Objects outside a UI canvas have none.
TEST_F(DriverTest, ObjectGivesAUiRectangleAFingerCanTap) {
  // The anchor at the canvas's bottom right is (640, 0); the offset moves the pivot, the button's
  // own bottom right corner, to (630, 15). With a size of 100x50 it spans x 530 to 630 and y 15 to
  // 65 in reference units.
  assets.scene("Ui", R"({"format":1,"objects":[
    {"name":"master","components":[{"type":"Gauge"}]},
    {"name":"Canvas","components":[{"type":"UICanvas","referenceResolution":[640,360]}],"children":[
      {"name":"Press","components":[
        {"type":"UIRect","anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],"anchoredPosition":[-10,15],
         "sizeDelta":[100,50]},
        {"type":"Button","onClick":[{"target":"master","method":"ping"}]}]}]}]})");
  ASSERT_TRUE(engine->loadSceneNow("Ui"));
  json o = ok(R"({"cmd":"object","object":"Canvas/Press"})");
  ASSERT_TRUE(o.contains("rect"));
  // The canvas doubles its 640x360 reference units on the 1280x720 screen; y counts from the bottom.
  EXPECT_EQ(o["rect"], json({1060, 30, 200, 100}));
  EXPECT_FALSE(ok(R"({"cmd":"object","object":"master"})").contains("rect"));
  // Half of the 200x100 size added to the corner (1060, 30) gives the middle, (1160, 80).
  const float x = o["rect"][0].get<float>() + 100, y = o["rect"][1].get<float>() + 50;
  // A tap takes two steps with a frame after each: the finger goes down, then an empty list lifts
  // it. Without the frame in between the game would not see the finger at all.
  ok(json({{"cmd", "touch"}, {"touches", json::array({{{"id", 0}, {"x", x}, {"y", y}}})}}).dump());
  ok(R"({"cmd":"frames","n":1})");
  ok(R"({"cmd":"touch","touches":[]})");
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(ok(R"({"cmd":"get","object":"master","component":"Gauge","field":"count"})")["value"], 1);
  // A finger just outside it presses nothing.
  ok(json({{"cmd", "touch"}, {"touches", json::array({{{"id", 0}, {"x", x - 101}, {"y", y}}})}}).dump());
  // x - 101 is 1059, one pixel left of the button's edge at 1060, so the count must stay at 1.
  ok(R"({"cmd":"frames","n":1})");
  ok(R"({"cmd":"touch","touches":[]})");
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(ok(R"({"cmd":"get","object":"master","component":"Gauge","field":"count"})")["value"], 1);
}

TEST_F(DriverTest, FramesSecondsAndTimeCountExactly) {
  EXPECT_EQ(ok(R"({"cmd":"frames","n":0})")["frame"], 0);
  EXPECT_EQ(ok(R"({"cmd":"frames","n":30})")["frame"], 30);
  EXPECT_EQ(ok(R"({"cmd":"seconds","t":1})")["frame"], 90);
  json t = ok(R"({"cmd":"time"})");
  EXPECT_DOUBLE_EQ(t["unscaledTime"].get<double>(), 1.5);
  EXPECT_DOUBLE_EQ(t["time"].get<double>(), 1.5);
  EXPECT_EQ(t["timeScale"], 1.0);
  EXPECT_EQ(t["fixedSteps"], 75);
  // With the scale at 0 the half second still runs 30 frames, 90 to 120, and unscaled time reaches
  // 2.0, but game time stays at 1.5.
  engine->time().timeScale = 0;
  ok(R"({"cmd":"seconds","t":0.5})");
  t = ok(R"({"cmd":"time"})");
  EXPECT_DOUBLE_EQ(t["unscaledTime"].get<double>(), 2.0);
  EXPECT_DOUBLE_EQ(t["time"].get<double>(), 1.5);
  EXPECT_EQ(t["frame"], 120);

  // The rate belongs to the driver and the frame count to the engine: this second driver adds 30
  // frames for one second to the 120 already run.
  kestrel::Driver slow(*engine, 30);
  EXPECT_EQ(json::parse(slow.handle(R"({"cmd":"seconds","t":1})"))["frame"], 150);
}

TEST_F(DriverTest, TouchesAndTheBackKeyReachTheGame) {
  // Reads a Gauge field through the driver; the value is the one update() left in the last frame
  // that ran.
  auto seen = [&](const char* field) {
    return ok(std::string(R"({"cmd":"get","object":"master","component":"Gauge","field":")") + field + "\"}")["value"];
  };
  ok(R"({"cmd":"touch","touches":[{"id":0,"x":100,"y":50}]})");
  EXPECT_EQ(seen("touches"), 0);  // from the next frame on
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("phase"), "began");
  // No new `touch` came, so the finger counts as held: a touch list stays in force until the next
  // one replaces it.
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("phase"), "stationary");
  // The same id makes this a move and not a new touch: 110 - 100 gives the dx of 10. The second
  // finger raises the count while touch(0) remains the first one.
  ok(R"({"cmd":"touch","touches":[{"id":0,"x":110,"y":50},{"id":1,"x":5,"y":5}]})");
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("phase"), "moved");
  EXPECT_EQ(seen("dx"), 10.0);
  EXPECT_EQ(seen("touches"), 2);
  // An empty list lifts both fingers. The next frame still reports them as ended, and only the one
  // after that has no touches.
  ok(R"({"cmd":"touch","touches":[]})");
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("phase"), "ended");
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("touches"), 0);

  ok(R"({"cmd":"key","key":"back"})");
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("back"), true);
  ok(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(seen("back"), false);  // one frame only
}

TEST_F(DriverTest, ScenePrefsPlatformAndQuit) {
  // Taken before the scene change, since the path could no longer be resolved afterwards.
  std::string master = ref("master");
  EXPECT_EQ(ok(R"({"cmd":"load","scene":"Other"})")["scene"], "Other");
  EXPECT_EQ(ask(R"({"cmd":"object","object":")" + master + "\"}")["ok"], false);  // gone with its scene
  EXPECT_EQ(ok(R"({"cmd":"load","scene":0})")["scene"], "Main");

  ok(R"({"cmd":"prefs.set","key":"level1","int":1})");
  ok(R"({"cmd":"prefs.set","key":"level1","float":2.5})");  // the same key holds both kinds apart
  ok(R"({"cmd":"prefs.set","key":"money","int":-3})");
  json p = ok(R"({"cmd":"prefs"})");
  EXPECT_EQ(p["int"], json({{"level1", 1}, {"money", -3}}));
  EXPECT_EQ(p["float"], json({{"level1", 2.5}}));
  // Read straight from the engine's store, which shows that the prefs commands work on the same
  // data the game uses.
  EXPECT_EQ(engine->store().getInt("money"), -3);
  ok(R"({"cmd":"prefs.clear","key":"money"})");
  EXPECT_EQ(ok(R"({"cmd":"prefs"})")["int"], json({{"level1", 1}}));
  // Without a key everything goes, ints and floats alike; with one, as above, only that key.
  ok(R"({"cmd":"prefs.clear"})");
  p = ok(R"({"cmd":"prefs"})");
  EXPECT_EQ(p["int"], json::object());
  EXPECT_EQ(p["float"], json::object());

  json pl = ok(R"({"cmd":"platform.set","internet":true,"quality":1,"language":"French"})");
  EXPECT_EQ(pl, json::parse(R"({"ok":true,"internet":true,"quality":1,"language":"French"})"));
  EXPECT_TRUE(engine->platform().internetReachable);
  EXPECT_EQ(engine->platform().qualityLevel, 1);
  EXPECT_EQ(engine->platform().language, "French");
  // A bad value changes nothing.
  EXPECT_EQ(ask(R"({"cmd":"platform.set","internet":false,"quality":-1})")["ok"], false);
  // "internet" was valid and came before the bad quality, so it would be false by now if values
  // were applied as they were read.
  EXPECT_TRUE(engine->platform().internetReachable);

  // `quit` only raises a flag and still answers; stopping is up to whoever feeds the lines, as
  // run() does.
  EXPECT_EQ(driver->handle(R"({"cmd":"quit"})"), R"({"ok":true})");
  EXPECT_TRUE(driver->quitRequested());
}

TEST_F(DriverTest, RunAnswersEveryLineInOrderAndStopsAtQuit) {
  // The first line ends in a carriage return and newline, which must not spoil the command. Then
  // come an empty line and one of spaces, a bad line, `quit`, and a command that must not run.
  std::istringstream in("{\"cmd\":\"frames\",\"n\":2}\r\n\n   \nbad\n{\"cmd\":\"quit\"}\n{\"cmd\":\"frames\",\"n\":5}\n");
  std::ostringstream out;
  driver->run(in, out);
  // Blank lines are skipped; everything else gets one answer line; nothing after quit runs.
  std::vector<std::string> lines;
  std::istringstream answers(out.str());
  for (std::string l; std::getline(answers, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u) << out.str();
  // Compared as text, so the order of keys counts: "ok" comes first, where nlohmann's default
  // object would sort "frame" before it.
  EXPECT_EQ(lines[0], R"({"ok":true,"frame":2})");
  // rfind from position 0 matches only at the start, so this checks the beginning of the answer
  // and leaves the parser's details open.
  EXPECT_EQ(lines[1].rfind(R"({"ok":false,"error":"not a JSON object)", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], R"({"ok":true})");
  EXPECT_EQ(engine->time().frame, 2);
}

// Frames in between are not drawn; a screenshot draws the frame as it stands now.
TEST(DriverDrawing, FramesAreDrawnOnlyForAScreenshotWhichShowsTheCurrentFrame) {
  // Camera and box share x 0 and y 0, so the middle pixel of the 320x180 picture, (160, 90), shows
  // the box's colour.
  ke::test::RenderFixture f(320, 180);
  f.addScene("W", R"({"format":1,"objects":[
    {"name":"cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},
    {"name":"box","components":[{"type":"SpriteRenderer","sprite":"square","size":[2,2],"color":[1,0,0,1]}]}]})");
  ke::Engine& e = f.boot();
  ASSERT_TRUE(f.load("W"));
  kestrel::Driver d(e);
  EXPECT_EQ(json::parse(d.handle(R"({"cmd":"frames","n":30})"))["ok"], true);
  // Thirty frames have run and none was drawn; the count becomes 1 only with the screenshot.
  EXPECT_EQ(f.render().stats().frames, 0);
  const std::string shot = (f.dir() / "a.png").string();
  auto screenshot = [&] { return json::parse(d.handle(R"({"cmd":"screenshot","file":")" + shot + "\"}"))["ok"]; };
  EXPECT_EQ(screenshot(), true);
  EXPECT_EQ(f.render().stats().frames, 1);
  // The mask drops the top byte, so only the 24 colour bits are compared.
  EXPECT_EQ(f.pixel(160, 90) & 0xffffff, 0xff0000u);
  EXPECT_EQ(json::parse(d.handle(R"({"cmd":"set","object":"box","component":"SpriteRenderer","field":"color","value":[0,1,0,1]})"))["ok"], true);
  EXPECT_EQ(json::parse(d.handle(R"({"cmd":"frames","n":1})"))["ok"], true);
  EXPECT_EQ(screenshot(), true);
  EXPECT_EQ(f.pixel(160, 90) & 0xffffff, 0x00ff00u);
  EXPECT_TRUE(std::filesystem::is_regular_file(shot));
}

// A write the store could not make is not acknowledged: the answer says so, and the value still holds in the run.
TEST_F(DriverTest, PrefsSetAnswersAnErrorWhenTheValueWasNotSaved) {
  // A first write that succeeds, so the later failure comes from the lock alone.
  ok(R"({"cmd":"prefs.set","key":"money","int":4})");
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open((assets.dir() / "data" / "prefs.sqlite").c_str(), &locker), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the rollback, so the
  // store's own connection cannot write in the meantime.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  json a = ask(R"({"cmd":"prefs.set","key":"money","int":5})");
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a["error"].get<std::string>().find("not saved: "), std::string::npos) << a;
  // The new value is served from memory although the file does not have it yet.
  EXPECT_EQ(ok(R"({"cmd":"prefs"})")["int"]["money"], 5);
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  // Without a wait between attempts the very next frame tries again; otherwise the result would
  // depend on how much time had passed.
  engine->store().setRetryInterval(0);
  ok(R"({"cmd":"frames","n":1})");  // the frame writes what was left unsaved
  EXPECT_FALSE(engine->store().hasUnsaved());
}

// The simulation looks at a collider's fields again only when told: a `set` through the driver tells it.
TEST(DriverPhysics, ASetColliderFieldReachesTheSimulation) {
  // Declared before the engine so that the files outlive it.
  ketest::TempAssets assets;
  assets.buildList(R"({"scenes":["Main"]})");
  assets.scene("Main", R"({"format":1,"settings":{"gravity":[0,0]},"objects":[
    {"name":"wall","components":[{"type":"BoxCollider2D","size":[1,1]}]}]})");
  ke::Engine engine(assets.config());
  // The engine takes ownership of the module; the plain pointer is only for queries and is valid
  // while the engine lives.
  ke::Physics2D* phys = &engine.addModule(std::make_unique<ke::Physics2D>(engine));
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  kestrel::Driver driver(engine);
  driver.handle(R"({"cmd":"frames","n":1})");
  // The 1x1 box reaches x = 0.5, so the point at 1.5 is outside. At width 4 it reaches 2 and the
  // point is inside.
  EXPECT_TRUE(phys->overlapPoint({1.5f, 0}).empty());
  const json a = json::parse(driver.handle(R"({"cmd":"set","object":"wall","component":"BoxCollider2D","field":"size","value":[4,1]})"));
  ASSERT_TRUE(a.value("ok", false)) << a.dump();
  // No frame has run since the `set`, so the new size must count for queries at once.
  EXPECT_EQ(phys->overlapPoint({1.5f, 0}).size(), 1u);
  driver.handle(R"({"cmd":"set","object":"wall","component":"BoxCollider2D","field":"isTrigger","value":true})");
  driver.handle(R"({"cmd":"frames","n":1})");
  auto hit = phys->overlapPoint({1.5f, 0});
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_TRUE(hit[0]->isTrigger);
  // A value refused part-way leaves the shape as it was, and still simulated.
  EXPECT_FALSE(json::parse(driver.handle(R"({"cmd":"set","object":"wall","component":"BoxCollider2D","field":"size","value":[2,"x"]})"))
                   .value("ok", true));
  // Had the 2 been taken before "x" was refused, the box would end at x = 1 and miss the point; a
  // hit means the width is still 4.
  EXPECT_EQ(phys->overlapPoint({1.5f, 0}).size(), 1u);
}
