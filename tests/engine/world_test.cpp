// Lookups (inactive objects, scene order), destruction (deferred and immediate), re-parenting.
#include <gtest/gtest.h>

#include "engine_test_util.hpp"
#include "recorder.hpp"

using ketest::HookRecorder;
using Lines = std::vector<std::string>;

namespace {

struct WorldTest : ketest::RecorderScene {
  ke::GameObject* at(const char* path) { return world().findPath(path); }
};

const char* kTagged = R"({"format":1,"objects":[
  {"name":"a","tag":"Item","children":[{"name":"a1","tag":"Item"},{"name":"twin","tag":"Other"}]},
  {"name":"off","tag":"Item","active":false,"children":[{"name":"hiddenKid","tag":"Item"}]},
  {"name":"b","tag":"Item","children":[{"name":"offKid","tag":"Item","active":false}]},
  {"name":"twin","tag":"Item"}]})";

}  // namespace

TEST_F(WorldTest, FindsSkipInactiveObjectsFindPathSeesThem) {
  boot(kTagged);
  EXPECT_EQ(world().find("off"), nullptr);
  EXPECT_EQ(world().find("hiddenKid"), nullptr);  // active itself, inactive through its parent
  EXPECT_EQ(world().find("offKid"), nullptr);
  EXPECT_EQ(world().find("off/hiddenKid"), nullptr);  // a path through find() still wants an active object
  ASSERT_NE(world().findPath("off"), nullptr);
  ASSERT_NE(world().findPath("off/hiddenKid"), nullptr);
  ASSERT_NE(world().findPath("b/offKid"), nullptr);
  EXPECT_EQ(world().findPath("hiddenKid"), nullptr);  // a path starts at a root
  EXPECT_EQ(world().findPath("a/nope"), nullptr);

  // By name: the first active one in scene order (a root's subtree comes before the next root).
  EXPECT_EQ(world().find("twin"), at("a/twin"));
  EXPECT_EQ(world().findWithTag("Item"), at("a"));
  std::vector<ke::GameObject*> want{at("a"), at("a/a1"), at("b"), at("twin")};
  EXPECT_EQ(world().findAllWithTag("Item"), want);
  EXPECT_TRUE(world().findAllWithTag("Nothing").empty());
  EXPECT_EQ(world().findWithTag("item"), nullptr);  // tags compare exactly

  // Activation changes what is found.
  at("off")->setActive(true);
  EXPECT_EQ(world().find("hiddenKid"), at("off/hiddenKid"));
  EXPECT_EQ(world().findAllWithTag("Item").size(), 6u);
  at("a")->setActive(false);
  EXPECT_EQ(world().find("a1"), nullptr);
  EXPECT_EQ(world().findWithTag("Item"), at("off"));
  EXPECT_EQ(world().byId(at("a")->id()), at("a"));  // ids see inactive objects
}

TEST_F(WorldTest, FindComponentSkipsInactiveObjects) {
  boot(R"({"format":1,"objects":[
    {"name":"off","active":false,"components":[{"type":"HookRecorder","label":"off","perFrame":false}]},
    {"name":"on","components":[{"type":"HookRecorder","label":"on","perFrame":false}]}]})");
  EXPECT_EQ(world().findComponent<HookRecorder>(), at("on")->get<HookRecorder>());
  EXPECT_EQ(world().findComponents<HookRecorder>().size(), 1u);
  EXPECT_EQ(at("off")->getInChildren<HookRecorder>(), nullptr);
  EXPECT_NE(at("off")->getInChildren<HookRecorder>(true), nullptr);
}

TEST_F(WorldTest, DeferredDestructionWaitsForTheEndOfTheFrame) {
  boot(R"({"format":1,"objects":[
    {"name":"p","components":[{"type":"HookRecorder","label":"p","perFrame":false}],
     "children":[{"name":"k","components":[{"type":"HookRecorder","label":"k","perFrame":false}]}]},
    {"name":"other"}]})");
  clock->frame();
  records.take();
  ke::GameObject* p = at("p");
  ke::ObjRef pRef(p), kRef(at("p/k"));
  size_t count = world().objects().size();

  engine->destroy(p);
  engine->destroy(p);  // twice is harmless
  EXPECT_EQ(world().find("p"), p);
  EXPECT_TRUE(pRef);
  EXPECT_TRUE(p->pendingDestroy());
  EXPECT_EQ(records.take(), Lines{});

  clock->frame();
  EXPECT_FALSE(pRef);
  EXPECT_FALSE(kRef);  // children go with their parent
  EXPECT_EQ(world().find("p"), nullptr);
  EXPECT_EQ(world().find("k"), nullptr);
  EXPECT_EQ(world().objects().size(), count - 2);
  EXPECT_EQ(records.take(), (Lines{"p:disable", "k:disable", "k:destroy", "p:destroy"}));
}

TEST_F(WorldTest, ImmediateDestructionActsAtOnce) {
  boot(R"({"format":1,"objects":[
    {"name":"p","children":[{"name":"k","components":[{"type":"HookRecorder","label":"k","perFrame":false}]},{"name":"stay"}]}]})");
  ke::GameObject* k = at("p/k");
  ke::ObjRef ref(k);
  engine->destroyImmediate(k);
  EXPECT_EQ(records.take(), (Lines{"k:awake", "k:enable", "k:disable", "k:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(world().find("k"), nullptr);
  EXPECT_EQ(at("p/k"), nullptr);
  ASSERT_EQ(at("p")->childCount(), 1);
  EXPECT_EQ(at("p")->child(0)->name, "stay");
  clock->frame();  // the memory goes at the end of the frame; nothing runs twice
  EXPECT_EQ(records.take(), Lines{});
}

TEST_F(WorldTest, AReferenceToADestroyedObjectDoesNotSeeItsSuccessor) {
  boot(R"({"format":1,"objects":[{"name":"a"}]})");
  ke::ObjRef ref(at("a"));
  engine->destroyImmediate(at("a"));
  clock->frame();
  ke::GameObject* fresh = world().createObject("b");  // may reuse the freed slot
  EXPECT_FALSE(ref);
  EXPECT_NE(ref.get(), fresh);
}

TEST_F(WorldTest, SceneChangeKeepsOnlyObjectsMarkedToSurvive) {
  assets.scene("T", R"({"format":1,"objects":[{"name":"t"}]})");
  boot(R"({"format":1,"objects":[
    {"name":"loader","dontDestroyOnLoad":true,"children":[{"name":"fade"}]},
    {"name":"x","components":[{"type":"HookRecorder","label":"x","perFrame":false}]}]})");
  clock->frame();
  records.take();
  engine->loadScene("T");
  clock->frame();
  EXPECT_EQ(engine->activeScene(), "T");
  EXPECT_NE(world().find("loader"), nullptr);
  EXPECT_NE(world().findPath("loader/fade"), nullptr);
  EXPECT_NE(world().find("t"), nullptr);
  EXPECT_EQ(world().find("x"), nullptr);
  EXPECT_EQ(records.take(), (Lines{"x:disable", "x:destroy"}));
  // Build index 0 and names.
  assets.buildList(R"({"scenes":["S","T"]})");
  ke::Engine e2(assets.config());
  EXPECT_EQ(e2.sceneName(0), "S");
  EXPECT_EQ(e2.sceneIndex("T"), 1);
  e2.loadScene(1);
  e2.frame(16666667);
  EXPECT_EQ(e2.activeScene(), "T");
}

namespace {
void expectNear(ke::Vec3 a, ke::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST_F(WorldTest, ReparentingKeepsTheWorldPlacement) {
  boot(R"({"format":1,"objects":[
    {"name":"p","position":[10,5,0],"rotation":90,"scale":2},
    {"name":"c","position":[1,2,0],"rotation":30}]})");
  ke::GameObject* p = at("p");
  ke::GameObject* c = at("c");
  expectNear(p->transformPoint({1, 0, 0}), {10, 7, 0});  // rotated a quarter turn, doubled

  c->setParent(p);
  EXPECT_EQ(c->parent(), p);
  expectNear(c->position(), {1, 2, 0});
  EXPECT_NEAR(c->rotation().zDegrees(), 30, 1e-3);
  expectNear(c->lossyScale(), {1, 1, 1});
  // Local placement in the parent's frame: (1,2) - (10,5) = (-9,-3), turned back a quarter, halved.
  expectNear(c->localPosition(), {-1.5f, 4.5f, 0});
  EXPECT_NEAR(c->localRotation().zDegrees(), 300, 1e-3);

  // Moving the parent carries the child.
  p->setPosition({0, 0, 0});
  expectNear(c->position(), {-9, -3, 0});

  c->setParent(nullptr);
  expectNear(c->position(), {-9, -3, 0});
  EXPECT_NEAR(c->rotation().zDegrees(), 30, 1e-3);

  // Without keeping the world placement, the local values stay.
  c->setParent(p, false);
  expectNear(c->localPosition(), {-9, -3, 0});
  expectNear(c->position(), {6, -18, 0});

  // No cycles: a parent cannot go under its own child.
  p->setParent(c);
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(WorldTest, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
  boot(R"({"format":1,"objects":[{"name":"off","active":false},
    {"name":"c","components":[{"type":"HookRecorder","label":"c","perFrame":false}]}]})");
  records.take();
  ke::GameObject* c = at("c");
  c->setParent(at("off"));
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(world().find("c"), nullptr);
  c->setParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(records.take(), (Lines{"c:disable", "c:enable"}));
}
