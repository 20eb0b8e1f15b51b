// Copies of templates and of live objects: the whole subtree, hooks as for loaded objects, and references inside
// the copy pointing into the copy.
#include <gtest/gtest.h>

#include "engine_test_util.hpp"
#include "recorder.hpp"

using ketest::HookRecorder;
using Lines = std::vector<std::string>;

namespace {

// Carries one field for each kind of value a copy has to handle: object references, a component
// reference, a template, a plain number and a list of references. Templates fill the references
// with path strings: "." means the owning object, "Body/Gun" a descendant, and "world" an object
// of the scene outside the template.
class Linker : public ke::Component {
  KE_COMPONENT(Linker, ke::Component)
 public:
  ke::ObjRef self, part, outside;
  ke::Ref<HookRecorder> recorder;
  ke::Prefab spawn;
  int counter = 0;
  std::vector<ke::ObjRef> list;
  // These names are the keys that templates, scenes and overrides use, so renaming one here means
  // changing the JSON in SetUp too.
  static void schema(ke::Schema& s) {
    s.field("self", &Linker::self)
        .field("part", &Linker::part)
        .field("outside", &Linker::outside)
        .field("recorder", &Linker::recorder)
        .field("spawn", &Linker::spawn)
        .field("counter", &Linker::counter)
        .field("list", &Linker::list);
  }
};

struct TemplateTest : ::testing::Test {
  ketest::TempAssets assets;
  ketest::Records records;
  std::unique_ptr<ke::Engine> engine;
  std::unique_ptr<ketest::Clock> clock;

  // The asset files are written and both component types registered before the scene loads,
  // because the scene and its templates refer to components by type name.
  void SetUp() override {
    // "recorder" names the object Body, yet the field ends up holding the HookRecorder on it. The
    // template leaves counter out, so an instance without an override keeps the default 0.
    assets.templ("ship", R"({"object":{"name":"ship","tag":"Player","components":[
        {"type":"Linker","self":".","part":"Body/Gun","outside":"world","recorder":"Body","list":[".","Body/Gun"]}],
      "children":[{"name":"Body","components":[{"type":"HookRecorder","label":"body","perFrame":false}],
                   "children":[{"name":"Gun","position":[1,0,0]}]}]}})");
    // Only the counter value is bad, a string where a number belongs; the child is valid. A
    // half-built copy left behind would therefore show up in the object and child counts.
    assets.templ("broken", R"({"object":{"name":"broken","children":[{"name":"ok"}],
      "components":[{"type":"Linker","counter":"many"}]}})");
    // "holder" only keeps a handle to the template, while "placed" is an instance of it. Overrides
    // are keyed by path inside the instance, "." being its root, and then by property or component
    // type.
    assets.scene("S", R"({"format":1,"objects":[{"name":"world"},
      {"name":"holder","components":[{"type":"Linker","spawn":"ship"}]},
      {"template":"ship","name":"placed","position":[5,5],"overrides":{"Body/Gun":{"position":[2,0]},
                                                                     ".":{"Linker":{"counter":7}}}}]})");
    engine = std::make_unique<ke::Engine>(assets.config());
    engine->registry().add<HookRecorder>();
    engine->registry().add<Linker>();
    ASSERT_TRUE(engine->loadSceneNow("S"));
    clock = std::make_unique<ketest::Clock>(*engine);
  }
  ke::GameObject* at(const char* p) { return engine->world().findPath(p); }
};

// Expected targets are looked up below root itself, so a reference still pointing into the source
// or into another copy fails. A failing ASSERT leaves this helper only; the calling test goes on.
void expectPointsInto(ke::GameObject* root) {
  auto* l = root->get<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->self.get(), root);
  EXPECT_EQ(l->part.get(), root->findChild("Body/Gun"));
  EXPECT_EQ(l->recorder.get(), root->findChild("Body")->get<HookRecorder>());
  ASSERT_EQ(l->list.size(), 2u);
  EXPECT_EQ(l->list[0].get(), root);
  EXPECT_EQ(l->list[1].get(), root->findChild("Body/Gun"));
}

}  // namespace

TEST_F(TemplateTest, TemplateInstanceInASceneAppliesItsKeysAndOverrides) {
  ke::GameObject* placed = at("placed");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->tag, "Player");  // from the template
  EXPECT_EQ(placed->position(), (ke::Vec3{5, 5, 0}));
  // The override replaces the template's [1,0,0], and the z it leaves out becomes 0.
  EXPECT_EQ(placed->findChild("Body/Gun")->localPosition(), (ke::Vec3{2, 0, 0}));
  EXPECT_EQ(placed->get<Linker>()->counter, 7);
  EXPECT_EQ(placed->get<Linker>()->outside.get(), at("world"));
  expectPointsInto(placed);
}

TEST_F(TemplateTest, CopiesOfATemplateAreWholeAndIndependent) {
  clock->frame();  // the scene's own instance starts
  // Drops the lines of the placed instance, so what follows comes from the two copies alone.
  records.take();
  ke::Prefab ship = at("holder")->get<Linker>()->spawn;
  ASSERT_TRUE(ship);
  ke::GameObject* a = engine->instantiate(ship, {1, 2, 0}, ke::Quat::fromZ(90));
  ke::GameObject* b = engine->instantiate(ship, at("world"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Hooks run as for loaded objects: awake and onEnable at once, start on the next frame.
  EXPECT_EQ(records.take(), (Lines{"body:awake", "body:enable", "body:awake", "body:enable"}));
  clock->frame();
  EXPECT_EQ(records.take(), (Lines{"body:start", "body:start"}));

  expectPointsInto(a);
  expectPointsInto(b);
  EXPECT_NE(a->findChild("Body"), b->findChild("Body"));
  EXPECT_EQ(a->get<Linker>()->outside.get(), at("world"));
  EXPECT_EQ(b->parent(), at("world"));
  EXPECT_EQ(a->position(), (ke::Vec3{1, 2, 0}));
  // Gun sits at local (1,0,0) and Body adds no offset. A quarter turn makes that (0,1,0), and
  // adding the copy's position (1,2,0) gives (1,3,0).
  EXPECT_NEAR(a->findChild("Body/Gun")->position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(a->findChild("Body/Gun")->position().y, 3.0f, 1e-5f);
  EXPECT_EQ(a->get<Linker>()->counter, 0);  // the scene's override applied to its own instance only
}

TEST_F(TemplateTest, CopyOfALiveObjectTakesItsCurrentStateAndRewiresInternalReferences) {
  ke::GameObject* placed = at("placed");
  // Moves the live object away from both the template's default 0 and the scene's 7, so a copy
  // rebuilt from either source would be caught.
  placed->get<Linker>()->counter = 42;
  placed->findChild("Body")->setActive(false);
  // Discards the lines from loading and from switching Body off; only hooks caused by the copy may
  // appear below.
  records.take();
  ke::GameObject* copy = engine->instantiate(*placed, {0, -3, 0}, ke::Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, placed);
  EXPECT_EQ(copy->get<Linker>()->counter, 42);
  EXPECT_FALSE(copy->findChild("Body")->activeSelf());
  EXPECT_EQ(records.take(), Lines{});  // the copied body is inactive: nothing wakes
  expectPointsInto(copy);
  EXPECT_EQ(copy->get<Linker>()->outside.get(), at("world"));  // references out of the copy stay
  EXPECT_EQ(copy->position(), (ke::Vec3{0, -3, 0}));
}

TEST_F(TemplateTest, ABrokenTemplateIsNotCopiedAndLeavesTheParentAlone) {
  ke::GameObject* world = at("world");
  size_t objects = engine->world().objects().size();
  // Empties the log first, so the two lines counted below belong to the two failed calls, one
  // each.
  engine->log().drain();
  ke::Prefab broken = engine->templateNamed("broken");
  EXPECT_EQ(engine->instantiate(broken, world), nullptr);
  EXPECT_EQ(engine->instantiate(broken, {0, 0, 0}, ke::Quat::identity(), world), nullptr);
  EXPECT_EQ(world->childCount(), 0);
  EXPECT_EQ(engine->world().objects().size(), objects);
  auto lines = engine->log().drain();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("broken.json"), std::string::npos) << lines[0];
  // The message locates the bad value by its path in the JSON: the first component of the
  // template's object, key counter.
  EXPECT_NE(lines[0].find("/object/components/0/counter"), std::string::npos) << lines[0];
  clock->frames(2);  // walking the parent's children after the failure is safe
  EXPECT_EQ(world->childCount(), 0);
  EXPECT_THROW(engine->templateNamed("missing"), ke::LoadError);
  // A name that climbs out of its folder is refused with the same error type as an unknown one.
  EXPECT_THROW(engine->templateNamed("../scenes/S"), ke::LoadError);
}
