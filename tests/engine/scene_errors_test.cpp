// Malformed scene files: each fails with the file, the JSON path and the reason, builds nothing, and leaves the
// running scene as it was.
#include <gtest/gtest.h>

#include "engine/scene_builder.hpp"
#include "engine_test_util.hpp"
#include "recorder.hpp"

using ketest::HookRecorder;

namespace {

class Counted : public ke::Component {
  KE_COMPONENT(Counted, ke::Component)
 public:
  int count = 0;
  std::vector<float> values;
  ke::Prefab spawn;
  static void schema(ke::Schema& s) {
    s.field("count", &Counted::count).field("values", &Counted::values).field("spawn", &Counted::spawn)
        .method("add", &Counted::add);
  }
  void add(int n) { count += n; }
};

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "[";
  for (int i = 0; i < depth; ++i) s += "]";
  return s;
}

struct BadScene {
  const char* name;
  std::string text;
  const char* where;   // JSON path (or place) the message must name
  const char* reason;  // part of the reason
};

const std::vector<BadScene>& badScenes() {
  static const std::vector<BadScene> cases = {
      {"bad JSON", R"({"format":1,"objects":[{"name":"x",}]})", "byte", "malformed JSON"},
      {"truncated", R"({"format":1,"objects":[)", "byte", "malformed JSON"},
      {"too deep", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","values":)" + nested(300) +
                       "}]}]}",
       "byte 343", "nesting deeper"},
      {"number overflowing a double",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","count":1e400}]}]})", "byte 75",
       "number overflow"},
      {"negative number overflowing a double", R"({"format":1,"objects":[{"name":"x","position":[-1e392,0]}]})",
       "byte 47", "number overflow"},
      {"number overflowing a float",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","values":[1,1e39]}]}]})",
       "/objects/0/components/0/values/1", "does not fit a float"},
      {"text beyond what a Text shows",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Text","text":")" + std::string(3000, 'a') + R"("}]}]})",
       "/objects/0/components/0", "\"text\" holds 3000 bytes; a Text shows at most 2000"},
      {"position overflowing a float", R"({"format":1,"objects":[{"name":"x","position":[0,-3.5e38]}]})",
       "/objects/0/position", "does not fit a float"},
      {"not an object", "[1,2,3]", "/", "holds an object"},
      {"bad format version", R"({"format":2,"objects":[]})", "/format", "unsupported format 2"},
      {"format not a number", R"({"format":"one","objects":[]})", "/format", "expected an integer"},
      {"objects missing", R"({"format":1})", "/", "\"objects\" array"},
      {"object not an object", R"({"format":1,"objects":[{"name":"ok"},7]})", "/objects/1", "expected an object"},
      {"unknown component type", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Nope"}]}]})",
       "/objects/0/components/0", "unknown component type \"Nope\""},
      {"component without type", R"({"format":1,"objects":[{"name":"x","components":[{"count":1}]}]})",
       "/objects/0/components/0", "needs a \"type\""},
      {"wrong field type", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","count":"three"}]}]})",
       "/objects/0/components/0/count", "expected an integer"},
      {"integer out of range",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","count":4294967296}]}]})",
       "/objects/0/components/0/count", "out of range"},
      {"bad array element",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","values":[1,"two"]}]}]})",
       "/objects/0/components/0/values/1", "expected a number"},
      {"wrong position", R"({"format":1,"objects":[{"name":"x","position":[1]}]})", "/objects/0/position", "expected"},
      {"wrong active flag", R"({"format":1,"objects":[{"name":"x","active":"yes"}]})", "/objects/0/active",
       "expected a boolean"},
      {"children not an array", R"({"format":1,"objects":[{"name":"x","children":{}}]})", "/objects/0/children",
       "array of children"},
      {"deep child error",
       R"({"format":1,"objects":[{"name":"x","children":[{"name":"y"},{"name":"z","components":[{"type":"Counted","count":true}]}]}]})",
       "/objects/0/children/1/components/0/count", "expected an integer"},
      {"missing reference",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"HookRecorder","other":"nobody/here"}]}]})",
       "/objects/0/components/0/other", "no object \"nobody/here\""},
      {"unknown template", R"({"format":1,"objects":[{"template":"ghost"}]})", "/objects/0/template", "ghost"},
      {"unknown template in a field",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","spawn":"ghost"}]}]})",
       "/objects/0/components/0/spawn", "no such template"},
      {"override of a missing child",
       R"({"format":1,"objects":[{"template":"good","overrides":{"Nope":{"active":false}}}]})",
       "/objects/0/overrides/Nope", "no object \"Nope\""},
      // A template named only by a field (what a craft or a bullet is spawned from) is checked when the scene loads.
      {"broken template in a field",
       R"({"format":1,"objects":[{"name":"x","components":[{"type":"Counted","spawn":"bad"}]}]})",
       "/objects/0/components/0/spawn", "bad.json: /object/components/0/count: expected an integer"},
      {"broken template", R"({"format":1,"objects":[{"name":"fine"},{"template":"bad"}]})", "bad.json",
       "/object/components/0/count"},
  };
  return cases;
}

}  // namespace

TEST(SceneErrors, EachMalformedFileFailsWithFileAndPlaceAndLeavesTheSceneIntact) {
  ketest::TempAssets assets;
  ketest::Records records;
  assets.templ("good", R"({"object":{"name":"good","children":[{"name":"kid"}]}})");
  assets.templ("bad", R"({"object":{"name":"bad","components":[{"type":"Counted","count":[]}]}})");
  assets.scene("Current", R"({"format":1,"objects":[{"name":"keep","components":[{"type":"HookRecorder","label":"keep","perFrame":false}]}]})");
  ke::Engine e(assets.config());
  e.registry().add<HookRecorder>();
  e.registry().add<Counted>();
  ASSERT_TRUE(e.loadSceneNow("Current"));
  ke::GameObject* keep = e.world().find("keep");
  ASSERT_NE(keep, nullptr);
  records.take();

  // Read and parsed on the spot, or by a worker ahead of the load (as a window's start does): the same failure.
  for (bool prefetch : {false, true})
  for (const BadScene& c : badScenes()) {
    SCOPED_TRACE(std::string(c.name) + (prefetch ? " (prefetched)" : ""));
    assets.scene("Bad", c.text);
    e.log().drain();
    size_t objects = e.world().objects().size();
    if (prefetch) e.prefetchScene("Bad");
    EXPECT_FALSE(e.loadSceneNow("Bad"));
    auto lines = e.log().drain();
    ASSERT_FALSE(lines.empty());
    const std::string& msg = lines.back();
    EXPECT_NE(msg.find("Bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    // Nothing half-built, nothing woken, nothing of the running scene touched.
    EXPECT_EQ(e.activeScene(), "Current");
    EXPECT_EQ(e.world().objects().size(), objects);
    EXPECT_EQ(e.world().find("keep"), keep);
    EXPECT_EQ(e.world().find("x"), nullptr);
    EXPECT_EQ(e.world().find("fine"), nullptr);
    EXPECT_TRUE(records.take().empty());
  }
  // The same failures through a deferred load: logged, and the frame goes on.
  assets.scene("Bad", R"({"format":1,"objects":[{"name":"x","components":[{"type":"Nope"}]}]})");
  e.loadScene("Bad");
  e.frame(16666667);
  EXPECT_EQ(e.activeScene(), "Current");
  EXPECT_EQ(e.world().find("keep"), keep);
  EXPECT_FALSE(e.loadSceneNow("NoSuchScene"));
  EXPECT_FALSE(e.loadSceneNow("../scenes/Current"));
}

// A scene parsed ahead by a worker loads as if read on the spot; a prefetch of another scene, or of one that does not
// exist, changes nothing of what the next load does.
TEST(SceneErrors, APrefetchedSceneLoadsAsReadOnTheSpot) {
  ketest::TempAssets assets;
  assets.scene("A", R"({"format":1,"objects":[{"name":"a","components":[{"type":"Counted","count":3}]},{"name":"a2"}]})");
  assets.scene("B", R"({"format":1,"objects":[{"name":"b"}]})");
  ke::Engine e(assets.config());
  e.registry().add<Counted>();
  e.prefetchScene("A");
  ASSERT_TRUE(e.loadSceneNow("A")) << e.log().all().back();
  ASSERT_NE(e.world().find("a"), nullptr);
  EXPECT_EQ(e.world().find("a")->get<Counted>()->count, 3);
  EXPECT_EQ(e.world().objects().size(), 2u);

  e.prefetchScene("A");  // dropped: B is what is loaded next
  ASSERT_TRUE(e.loadSceneNow("B"));
  EXPECT_EQ(e.activeScene(), "B");
  EXPECT_EQ(e.world().find("a"), nullptr);
  ASSERT_NE(e.world().find("b"), nullptr);

  // A file changed after its prefetch was used is read again at the next load.
  assets.scene("A", R"({"format":1,"objects":[{"name":"changed"}]})");
  ASSERT_TRUE(e.loadSceneNow("A"));
  EXPECT_NE(e.world().find("changed"), nullptr);

  e.prefetchScene("NoSuchScene");
  e.prefetchScene("../scenes/A");
  EXPECT_FALSE(e.loadSceneNow("NoSuchScene"));
  EXPECT_FALSE(e.loadSceneNow("../scenes/A"));
  EXPECT_EQ(e.activeScene(), "A");
}

TEST(SceneErrors, OversizedInputIsRefusedBeforeParsing) {
  std::string big(ke::SceneBuilder::kMaxFileBytes + 1, ' ');
  try {
    ke::SceneBuilder::parseText(big, "huge.json");
    FAIL() << "accepted an oversized file";
  } catch (const ke::LoadError& err) {
    EXPECT_EQ(err.file(), "huge.json");
    // The size and the limit, so the author knows by how much.
    EXPECT_NE(err.reason().find("too large: 32 MiB (33554433 bytes), the limit is 32 MiB (33554432 bytes)"),
              std::string::npos) << err.reason();
  }
}

TEST(SceneErrors, CheckingTemplatesNamedByFieldsChangesNothingOfAGoodScene) {
  ketest::TempAssets assets;
  // A template that names itself (a bullet that spawns bullets) and one that names it.
  assets.templ("loop", R"({"object":{"name":"l","components":[{"type":"Counted","spawn":"loop"}]}})");
  assets.templ("user", R"({"object":{"name":"u","children":[{"name":"k"}],"components":[{"type":"Counted","spawn":"loop"}]}})");
  assets.scene("S", R"({"format":1,"objects":[{"name":"a","components":[{"type":"Counted","spawn":"user"}]},{"name":"b"}]})");
  ke::Engine e(assets.config());
  e.registry().add<Counted>();
  ASSERT_TRUE(e.loadSceneNow("S")) << e.log().all().back();
  // The trial builds handed their ids back: the scene's objects are numbered as if nothing had been checked.
  EXPECT_EQ(e.world().find("a")->id(), 1u);
  EXPECT_EQ(e.world().find("b")->id(), 2u);
  EXPECT_EQ(e.world().objects().size(), 2u);
}

TEST(SceneErrors, ObjectsNestedAsDeepAsTheObjectLimitLoad) {
  // 60 objects, each a child of the last: well inside the object depth limit, so the JSON guard must let it through.
  std::string objects = R"({"name":"o"})";
  for (int i = 0; i < 59; ++i) objects = R"({"name":"o","children":[)" + objects + "]}";
  ketest::TempAssets assets;
  assets.scene("Deep", R"({"format":1,"objects":[)" + objects + "]}");
  ke::Engine e(assets.config());
  EXPECT_TRUE(e.loadSceneNow("Deep")) << e.log().all().back();
}

TEST(SceneErrors, TemplatesThatMultiplyEndInAClearErrorNamingTheFile) {
  // t0 holds two t1, t1 two t2 ... : 2^26 objects asked for. The load stops at the limit, quickly, naming the files.
  ketest::TempAssets assets;
  for (int i = 0; i < 26; ++i)
    assets.templ("t" + std::to_string(i), R"({"object":{"name":"n","children":[{"template":"t)" + std::to_string(i + 1) +
                                              R"("},{"template":"t)" + std::to_string(i + 1) + R"("}]}})");
  assets.templ("t26", R"({"object":{"name":"leaf"}})");
  assets.scene("Boom", R"({"format":1,"objects":[{"template":"t0"}]})");
  ke::Engine e(assets.config());
  const size_t before = e.world().objects().size();
  e.log().drain();
  EXPECT_FALSE(e.loadSceneNow("Boom"));
  const std::string msg = e.log().all().back();
  EXPECT_NE(msg.find("Boom.json"), std::string::npos) << msg;
  EXPECT_NE(msg.find("t0"), std::string::npos) << msg;
  EXPECT_NE(msg.find("more than 100000 objects in one load"), std::string::npos) << msg;
  EXPECT_EQ(e.world().objects().size(), before);
}

struct StrictCase {
  const char* name;
  std::string objects;  // the scene's "objects" array
  const char* where;
  const char* reason;
};

// Shipped assets load strictly: what a lenient load would only warn about fails with the file, place and reason.
TEST(SceneErrors, StrictLoadingRefusesUnknownNamesAndDeadBindings) {
  const StrictCase cases[] = {
      {"unknown object key", R"([{"name":"x","colour":3}])", "/objects/0/colour", "unknown object key \"colour\""},
      {"misspelt field", R"([{"name":"x","components":[{"type":"Counted","cuont":2}]}])",
       "/objects/0/components/0/cuont", "unknown field \"cuont\" of Counted on \"x\""},
      {"unknown field of a record",
       R"([{"name":"x","components":[{"type":"Counted"},{"type":"Button","onClick":[{"method":"add","args":[1],"argz":[]}]}]}])",
       "/objects/0/components/1/onClick/0/argz", "unknown field \"argz\""},
      {"button calling nothing", R"([{"name":"x","components":[{"type":"Counted"},{"type":"Button","onClick":[{"method":"add","args":[1]},{"method":"shoot"}]}]}])",
       "/objects/0/components/1", "onClick/1: no component of \"x\" has an operation \"shoot\""},
      {"button calling another object", R"([{"name":"x","components":[{"type":"Button","onClick":[{"target":"y","method":"add","args":[1]}]}]},{"name":"y"}])",
       "/objects/0/components/0", "no component of \"y\" has an operation \"add\""},
      {"wrong number of arguments", R"([{"name":"x","components":[{"type":"Counted"},{"type":"Button","onClick":[{"method":"add"}]}]}])",
       "/objects/0/components/1", "\"add\" on \"x\" takes 1 argument(s), the binding gives 0"},
      {"animation event calling nothing",
       R"([{"name":"x","components":[{"type":"Animator","clips":[{"name":"fade","events":[{"time":0.5,"method":"lod"}]}]}]}])",
       "/objects/0/components/0", "clips/0/events/0 (clip \"fade\"): no component of \"x\" has an operation \"lod\""},
      {"clip event calling nothing", R"([{"name":"x","components":[{"type":"Animation","clips":[{"name":"c","events":[{"method":"gone"}]}]}]}])",
       "/objects/0/components/0", "operation \"gone\""},
  };
  ketest::TempAssets assets;
  for (const StrictCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string scene = R"({"format":1,"objects":)" + c.objects + "}";
    assets.scene("S", scene);
    {
      ke::Engine e(assets.config());
      e.registry().add<Counted>();
      e.log().drain();
      EXPECT_FALSE(e.loadSceneNow("S"));
      const std::string msg = e.log().all().empty() ? "" : e.log().all().back();
      EXPECT_NE(msg.find("S.json: " + std::string(c.where) + ": "), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
      EXPECT_EQ(e.world().find("x"), nullptr);
    }
    // A lenient load (a tool listing every problem) warns with the same place and reason and builds the scene.
    ke::EngineConfig lenient = assets.config();
    lenient.strictAssets = false;
    ke::Engine e(lenient);
    e.registry().add<Counted>();
    e.log().drain();
    ASSERT_TRUE(e.loadSceneNow("S"));
    auto lines = e.log().drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("warning: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.where), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
}
