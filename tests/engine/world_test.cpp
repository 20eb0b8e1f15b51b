// Lookups (inactive objects, scene order), destruction (deferred and immediate), re-parenting.
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_util.hpp"
#include "recorder.hpp"

using ketest::HookRecorder;
using Lines = std::vector<std::string>;

namespace {

// Paths are resolved with findPath, which also returns inactive objects, so a test can get hold of
// an object that find() is expected to miss.
struct WorldTest : ketest::RecorderScene {
  ke::GameObject* at(const char* path) { return world().findPath(path); }
};

// Seven objects carry the tag Item, but only a, a1, b and the root twin are active at load. The
// name twin occurs twice, once below a with another tag, to tell scene order apart from a search
// of roots first.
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
  // The four from before plus off and hiddenKid; offKid stays out because its own flag is still
  // false.
  EXPECT_EQ(world().findAllWithTag("Item").size(), 6u);
  at("a")->setActive(false);
  EXPECT_EQ(world().find("a1"), nullptr);
  // With a switched off, its subtree drops out too, and off is the next root in scene order.
  EXPECT_EQ(world().findWithTag("Item"), at("off"));
  EXPECT_EQ(world().byId(at("a")->id()), at("a"));  // ids see inactive objects
}

TEST_F(WorldTest, FindComponentSkipsInactiveObjects) {
  boot(R"({"format":1,"objects":[
    {"name":"off","active":false,"components":[{"type":"HookRecorder","label":"off","perFrame":false}]},
    {"name":"on","components":[{"type":"HookRecorder","label":"on","perFrame":false}]}]})");
  EXPECT_EQ(world().findComponent<HookRecorder>(), at("on")->get<HookRecorder>());
  EXPECT_EQ(world().findComponents<HookRecorder>().size(), 1u);
  // The search starts at the object itself, which holds the recorder here, and skips inactive
  // objects unless the argument is true.
  EXPECT_EQ(at("off")->getInChildren<HookRecorder>(), nullptr);
  EXPECT_NE(at("off")->getInChildren<HookRecorder>(true), nullptr);
}

TEST_F(WorldTest, DeferredDestructionWaitsForTheEndOfTheFrame) {
  boot(R"({"format":1,"objects":[
    {"name":"p","components":[{"type":"HookRecorder","label":"p","perFrame":false}],
     "children":[{"name":"k","components":[{"type":"HookRecorder","label":"k","perFrame":false}]}]},
    {"name":"other"}]})");
  // Runs one frame so that start is already behind the recorders; the lines compared later then
  // hold nothing but the teardown.
  clock->frame();
  records.take();
  ke::GameObject* p = at("p");
  // References are taken before the destruction, because the raw pointer p must not be used once
  // the frame has ended, while an ObjRef can still be asked whether its target exists.
  ke::ObjRef pRef(p), kRef(at("p/k"));
  size_t count = world().objects().size();

  engine->destroy(p);
  engine->destroy(p);  // twice is harmless
  // Until the frame ends the object is still found by name and its references still hold;
  // pendingDestroy is what tells it apart.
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
  // Disabling runs from the parent down and destroying from the children up, so a child's destroy
  // hook runs before its parent's.
  EXPECT_EQ(records.take(), (Lines{"p:disable", "k:disable", "k:destroy", "p:destroy"}));
}

TEST_F(WorldTest, ImmediateDestructionActsAtOnce) {
  boot(R"({"format":1,"objects":[
    {"name":"p","children":[{"name":"k","components":[{"type":"HookRecorder","label":"k","perFrame":false}]},{"name":"stay"}]}]})");
  ke::GameObject* k = at("p/k");
  ke::ObjRef ref(k);
  engine->destroyImmediate(k);
  // No frame has run since the load, so awake and enable are still in the record and there is no
  // start line: the object is gone before its first frame.
  EXPECT_EQ(records.take(), (Lines{"k:awake", "k:enable", "k:disable", "k:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(world().find("k"), nullptr);
  EXPECT_EQ(at("p/k"), nullptr);
  // The destroyed child has already left its parent's list, and its sibling moves up to index 0.
  ASSERT_EQ(at("p")->childCount(), 1);
  EXPECT_EQ(at("p")->child(0)->name, "stay");
  clock->frame();  // the memory goes at the end of the frame; nothing runs twice
  EXPECT_EQ(records.take(), Lines{});
}

TEST_F(WorldTest, AReferenceToADestroyedObjectDoesNotSeeItsSuccessor) {
  boot(R"({"format":1,"objects":[{"name":"a"}]})");
  ke::ObjRef ref(at("a"));
  engine->destroyImmediate(at("a"));
  // The frame has to end before the new object is created, since that is when the destroyed
  // object's memory is released and could be used again.
  clock->frame();
  ke::GameObject* fresh = world().createObject("b");  // may reuse the freed slot
  // Must hold even if b lands in the same slot, so a reference cannot recognise its target by
  // place alone.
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
  // Only requests the change; the old scene is torn down and the new one loaded in the course of
  // the next frame.
  engine->loadScene("T");
  clock->frame();
  EXPECT_EQ(engine->activeScene(), "T");
  EXPECT_NE(world().find("loader"), nullptr);
  // The child has no flag of its own and survives through its parent.
  EXPECT_NE(world().findPath("loader/fade"), nullptr);
  EXPECT_NE(world().find("t"), nullptr);
  EXPECT_EQ(world().find("x"), nullptr);
  EXPECT_EQ(records.take(), (Lines{"x:disable", "x:destroy"}));
  // Build index 0 and names.
  assets.buildList(R"({"scenes":["S","T"]})");
  // A second engine is started now that the build list exists. Scene numbers are positions in that
  // list, counted from 0, so S is 0 and T is 1.
  ke::Engine e2(assets.config());
  EXPECT_EQ(e2.sceneName(0), "S");
  EXPECT_EQ(e2.sceneIndex("T"), 1);
  e2.loadScene(1);
  // One frame of 1/60 s in nanoseconds, enough for the requested load to take effect.
  e2.frame(16666667);
  EXPECT_EQ(e2.activeScene(), "T");
}

namespace {
// Compares with a tolerance because turning into a parent's frame and back rounds in floating
// point; the cached transform test further down compares exactly instead.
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
  // The point is scaled first, (2,0,0), then turned to (0,2,0), then moved by (10,5,0), giving
  // (10,7,0).
  expectNear(p->transformPoint({1, 0, 0}), {10, 7, 0});  // rotated a quarter turn, doubled

  // By default the world placement is kept and the local values are recomputed to fit the new
  // parent.
  c->setParent(p);
  EXPECT_EQ(c->parent(), p);
  expectNear(c->position(), {1, 2, 0});
  EXPECT_NEAR(c->rotation().zDegrees(), 30, 1e-3);
  expectNear(c->lossyScale(), {1, 1, 1});
  // Local placement in the parent's frame: (1,2) - (10,5) = (-9,-3), turned back a quarter, halved.
  expectNear(c->localPosition(), {-1.5f, 4.5f, 0});
  // The child's 30 degrees less the parent's 90 is -60, which zDegrees reports as 300.
  EXPECT_NEAR(c->localRotation().zDegrees(), 300, 1e-3);

  // Moving the parent carries the child.
  p->setPosition({0, 0, 0});
  // The parent goes from (10,5) to the origin, so the child shifts by (-10,-5) from (1,2).
  expectNear(c->position(), {-9, -3, 0});

  c->setParent(nullptr);
  expectNear(c->position(), {-9, -3, 0});
  EXPECT_NEAR(c->rotation().zDegrees(), 30, 1e-3);

  // Without keeping the world placement, the local values stay.
  c->setParent(p, false);
  expectNear(c->localPosition(), {-9, -3, 0});
  // The unchanged local (-9,-3) is now read in the parent's frame: doubled to (-18,-6), then
  // turned a quarter to (6,-18), with the parent at the origin.
  expectNear(c->position(), {6, -18, 0});

  // No cycles: a parent cannot go under its own child.
  p->setParent(c);
  // The request is ignored and p stays a root, as a loop would leave walks up the parent chain
  // without an end.
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(WorldTest, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
  boot(R"({"format":1,"objects":[{"name":"off","active":false},
    {"name":"c","components":[{"type":"HookRecorder","label":"c","perFrame":false}]}]})");
  records.take();
  ke::GameObject* c = at("c");
  c->setParent(at("off"));
  // The object's own flag is untouched; only its state in the hierarchy changes. That is why it
  // becomes active again as soon as it leaves the inactive parent.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(world().find("c"), nullptr);
  c->setParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
  // One disable on going under and one enable on coming out. Awake is not repeated.
  EXPECT_EQ(records.take(), (Lines{"c:disable", "c:enable"}));
}

namespace {

// Hook masks: what a type overrides, directly, through a base, or where the check cannot see it.
struct NoHooks : ke::Component {
  KE_COMPONENT(NoHooks, ke::Component)
};
struct PublicUpdate : ke::Component {
  KE_COMPONENT(PublicUpdate, ke::Component)
 public:
  void update() override {}
  void onTriggerStay(ke::Collider2D&) override {}
};
// Overrides nothing itself, yet its mask must equal its base's, or the inherited update would be
// left out of the per-frame walk.
struct InheritsUpdate : PublicUpdate {
  KE_COMPONENT(InheritsUpdate, PublicUpdate)
};
struct PrivateLate : ke::Component {
  KE_COMPONENT(PrivateLate, ke::Component)
  void lateUpdate() override {}  // private: counted as an override
};
// Checked at compile time: a wrong mask stops the build of this test instead of failing at run
// time.
static_assert(ke::hookMaskOf<NoHooks>() == 0);
static_assert(ke::hookMaskOf<PublicUpdate>() == (ke::kHookUpdate | ke::kHookTriggerStay));
static_assert(ke::hookMaskOf<InheritsUpdate>() == ke::hookMaskOf<PublicUpdate>());
static_assert((ke::hookMaskOf<PrivateLate>() & ke::kHookLateUpdate) != 0);
static_assert((ke::hookMaskOf<PrivateLate>() & ke::kHookUpdate) == 0);

// The walk up the parent chain the cached world values must match bit for bit.
struct Walked {
  ke::Vec3 p, s;
  ke::Quat q;
};
// Rebuilds the world values from local values alone, starting at the object and folding in one
// ancestor after another up to the root, so it serves as a reference independent of the cached
// results.
Walked walk(const ke::GameObject& o) {
  Walked w{o.localPosition(), o.localScale(), o.localRotation()};
  for (const ke::GameObject* a = o.parent(); a; a = a->parent()) {
    // Scale, then rotate, then translate. The same order and grouping as the engine is needed
    // here, because the results are compared exactly and floating-point rounding depends on it.
    w.p = a->localRotation().rotate(ke::Vec3::scaled(a->localScale(), w.p)) + a->localPosition();
    // The ancestor's rotation goes on the left, as it applies after the turn gathered so far;
    // swapping the factors would only agree for turns about one shared axis.
    w.q = a->localRotation() * w.q;
    w.s = ke::Vec3::scaled(a->localScale(), w.s);
  }
  return w;
}

}  // namespace

TEST_F(WorldTest, CachedWorldTransformsFollowEveryChangeUpTheChain) {
  boot(R"({"format":1,"objects":[
    {"name":"root","position":[3,1,0],"rotation":17,"scale":1.5,"children":[
      {"name":"mid","position":[0.3,-2,0],"rotation":41,"scale":[0.7,1.3],"children":[
        {"name":"leaf","position":[1.1,0.4,0],"rotation":-12}]}]},
    {"name":"other","position":[-4,2,0],"rotation":70,"scale":0.5}]})");
  ke::GameObject* root = at("root");
  ke::GameObject* mid = at("root/mid");
  ke::GameObject* leaf = at("root/mid/leaf");
  ke::GameObject* other = at("other");
  // Checks all four objects after each step, including those the change should not have touched,
  // so both a missed update and a stray one show up.
  auto same = [&](const char* step) {
    for (ke::GameObject* o : {root, mid, leaf, other}) {
      Walked w = walk(*o);
      EXPECT_EQ(o->position(), w.p) << step << ": " << o->name;
      EXPECT_EQ(o->rotation(), w.q) << step << ": " << o->name;
      EXPECT_EQ(o->lossyScale(), w.s) << step << ": " << o->name;
    }
  };
  // Each change is followed by reads of only some objects, so later changes meet a mix of stale and fresh ones.
  struct Step {
    const char* name;
    std::function<void()> change;
    // Read before the full comparison, which goes from root down. Listing leaf here makes it the
    // first one read, while its ancestors may still hold outdated values.
    std::vector<ke::GameObject*> readAfter;
  };
  // The steps build on each other and mix local writes, world-space writes and parent changes. A
  // world-space write has to read the parent's world values, so it also depends on those being up
  // to date.
  std::vector<Step> steps = {
      {"leaf moves", [&] { leaf->setLocalPosition({2, 2, 0}); }, {leaf}},
      {"mid turns, only mid read", [&] { mid->setLocalRotation(ke::Quat::fromZ(95)); }, {mid}},
      {"root scales while leaf is stale", [&] { root->setLocalScale({2, 0.5f, 1}); }, {}},
      {"root moves in world space", [&] { root->setPosition({-1, 7, 0}); }, {leaf}},
      {"leaf placed in world space", [&] { leaf->setPosition({5, 5, 0}); }, {root}},
      {"mid turned in world space", [&] { mid->setRotation(ke::Quat::fromZ(200)); }, {}},
      {"mid goes under other, keeping its place", [&] { mid->setParent(other); }, {leaf}},
      {"other moves, carrying mid and leaf", [&] { other->setLocalPosition({9, -3, 0}); }, {mid}},
      {"mid back to the root without keeping its place", [&] { mid->setParent(root, false); }, {}},
      {"root turns", [&] { root->setLocalRotation(ke::Quat::fromZ(-33)); }, {leaf, other}},
  };
  same("start");
  for (const Step& s : steps) {
    s.change();
    for (ke::GameObject* o : s.readAfter) (void)o->position();
    same(s.name);
  }
}

TEST_F(WorldTest, PerFrameHooksRunInSceneOrderOnlyWhereOverridden) {
  boot(R"({"format":1,"objects":[
    {"name":"a"},
    {"name":"b","components":[{"type":"HookRecorder","label":"b"}]},
    {"name":"gone","components":[{"type":"HookRecorder","label":"gone"}]},
    {"name":"c","components":[{"type":"HookRecorder","label":"c"}]}]})");
  engine->registry().add<NoHooks>();
  clock->frame();
  records.take();
  // An earlier object gains a recorder, a new object joins at the end, one is destroyed: the next walks follow scene
  // order, not the order of these changes.
  world().createObject("d")->addComponent<HookRecorder>()->label = "d";
  at("a")->addComponent<HookRecorder>()->label = "a";
  // A component without hooks on an object that also has a recorder: c must still give exactly one
  // update line.
  at("c")->addComponent<NoHooks>();
  world().destroy(at("gone"));
  // This frame absorbs the changes, including the first hooks of the new recorders and the removal
  // of gone; its lines are dropped and the next frame is the one compared.
  clock->frame();
  records.take();
  // The number the coming frame will carry. Recorder lines end in it, so an update left over from
  // an earlier frame would not match.
  const int64_t f = engine->time().frame + 1;
  clock->frame();
  std::vector<std::string> updates;
  // The recorder logs other hooks as well; only the update lines matter for the order.
  for (const std::string& l : records.take())
    if (l.find(":update@") != std::string::npos) updates.push_back(l);
  const std::string when = "@" + std::to_string(f);
  EXPECT_EQ(updates, (Lines{"a:update" + when, "b:update" + when, "c:update" + when, "d:update" + when}));
}

TEST_F(WorldTest, EnabledFirstOfFollowsEnablingActivationAndNewComponents) {
  boot(R"({"format":1,"objects":[
    {"name":"a","components":[{"type":"HookRecorder","label":"a1","perFrame":false},
                              {"type":"HookRecorder","label":"a2","perFrame":false}]},
    {"name":"off","active":false,"components":[{"type":"HookRecorder","label":"off","perFrame":false}]},
    {"name":"b","components":[{"type":"HookRecorder","label":"b","perFrame":false}]},
    {"name":"plain"}]})");
  // Gives the labels in the order the world returns them, so each step checks order as well as
  // membership.
  auto labels = [&] {
    std::vector<std::string> out;
    // The query looks at the first recorder of each object only: when a1 is disabled, a2 does not
    // take its place and the object drops out.
    for (ke::Component* c : world().enabledFirstOf(ke::typeOf<HookRecorder>()))
      out.push_back(static_cast<HookRecorder*>(c)->label);
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Lines want;
  };
  // Steps are cumulative. Once b has moved under a it goes inactive along with it, and when a is
  // switched on again b is still expected after off, so this list does not regroup by parent.
  std::vector<Step> steps = {
      {"as loaded: the first of each active object", [] {}, {"a1", "b"}},
      {"the first one disabled hides its object", [&] { rec("a")->setEnabled(false); }, {"b"}},
      {"enabled again", [&] { rec("a")->setEnabled(true); }, {"a1", "b"}},
      {"an object activated", [&] { at("off")->setActive(true); }, {"a1", "off", "b"}},
      {"a parent deactivated", [&] { at("b")->setParent(at("a")), at("a")->setActive(false); }, {"off"}},
      {"a component added at run time",
       [&] { at("a")->setActive(true), at("plain")->addComponent<HookRecorder>()->label = "plain"; },
       {"a1", "off", "b", "plain"}},
      {"an object destroyed", [&] { world().destroyImmediate(at("off")); }, {"a1", "b", "plain"}},
  };
  // Asking again after every step matters: an answer remembered from the step before would be
  // outdated after each change here.
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(labels(), s.want) << s.what;
  }
}

// A watch goes off once, on the first write to its object or an ancestor after it was armed, whoever read what in
// between (reads clean the cached world values the notice rides on); writes below it or beside it are not its own.
TEST_F(WorldTest, TransformWatchesGoOffOnceOnTheFirstWriteUpTheChain) {
  boot(R"({"format":1,"objects":[
    {"name":"root","position":[3,1,0],"children":[
      {"name":"mid","position":[0.3,-2,0],"children":[{"name":"leaf","position":[1.1,0.4,0]}]}]},
    {"name":"other","position":[-4,2,0]}]})");
  ke::GameObject* root = at("root");
  ke::GameObject* mid = at("root/mid");
  ke::GameObject* leaf = at("root/mid/leaf");
  ke::GameObject* other = at("other");
  ke::GameObject* objs[] = {root, mid, leaf, other};
  // A reference to the world's own list. Writes append to it and this test empties it between
  // steps.
  auto& notices = world().transformNotices();
  auto armAll = [&] {
    // Cookies follow the array order: root 10, mid 11, leaf 12, other 13. Arming a watch that has
    // not gone off yet does not add a second notice; root is armed several times before it moves
    // and still reports once.
    for (uint32_t i = 0; i < 4; ++i) objs[i]->watchTransform(10 + i);
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<uint32_t> noticed;  // cookies, in the order the writes reached them
    bool rearm = true;              // armed again afterwards
  };
  // A write reports the object itself before its descendants, hence 10, 11, 12 when root scales.
  // Changing leaf's parent counts as a write to leaf alone, so other stays silent then; when other
  // moves afterwards, leaf is below it and the result is 13, 12.
  std::vector<Step> steps = {
      {"nothing written, everything read", [&] { for (auto* o : objs) (void)o->position(); }, {}},
      {"leaf moves: only the leaf", [&] { leaf->setLocalPosition({2, 2, 0}); }, {12}},
      {"root scales: root, mid and leaf", [&] { root->setLocalScale({2, 2, 1}); }, {10, 11, 12}},
      {"leaf read, then mid turns", [&] { (void)leaf->position(); mid->setLocalRotation(ke::Quat::fromZ(40)); },
       {11, 12}},
      {"mid moves twice: once each", [&] { mid->setLocalPosition({1, 1, 0}); mid->setLocalPosition({2, 1, 0}); },
       {11, 12}, false},
      {"left disarmed: mid and leaf moved again, read in between, say nothing",
       [&] { mid->setLocalPosition({3, 1, 0}); (void)leaf->position(); leaf->setLocalPosition({0, 0, 0}); }, {}},
      {"other placed in world space", [&] { other->setPosition({0, 9, 0}); }, {13}},
      {"leaf goes under other", [&] { leaf->setParent(other); }, {12}},
      {"other moves, carrying leaf", [&] { other->setLocalPosition({1, 1, 0}); }, {13, 12}},
      {"a new generation silences the watches armed before it",
       [&] { world().newWatchGeneration(); root->setLocalPosition({0, 0, 0}); other->setLocalPosition({0, 0, 0}); },
       {}},
  };
  armAll();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    // Compares the order as well as the content, so a child reported ahead of its parent fails.
    EXPECT_EQ(notices, s.noticed);
    notices.clear();
    // Skipped after the step in which mid moves twice, which leaves mid and leaf disarmed for the
    // next one; root and other are still armed there but nothing at or above them is written.
    if (s.rearm) armAll();
  }
}
