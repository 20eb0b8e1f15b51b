// Trigger reports go only to components that may act on them: a type that declares kTriggerTag hears about others of
// that tag only, a listener that appears while the reports of a step go out still hears the stays after it, and a
// moving trigger that listens for some tags only still reports every pair someone hears, as one that hears all does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "physics_fixture.hpp"

namespace {

std::vector<std::string> gLog;

// Writes "label:stay:other" for every stay it is given.
struct StayNames : ke::Component {
  KE_COMPONENT(StayNames, ke::Component)
 public:
  std::string label;
  void onTriggerStay(ke::Collider2D& o) override { gLog.push_back(label + ":stay:" + o.gameObject().name); }
};

struct CraftStays : StayNames {
  KE_COMPONENT(CraftStays, StayNames)
 public:
  static constexpr const char* kTriggerTag = "Player";
};

// Inherits the tag but not the narrowing: its own override may act on anything.
struct AnyStays : CraftStays {
  KE_COMPONENT(AnyStays, CraftStays)
 public:
  void onTriggerStay(ke::Collider2D& o) override { StayNames::onTriggerStay(o); }
};

// On an enter, gives the object named `target` a stay listener of its own.
struct GiveListener : ke::Component {
  KE_COMPONENT(GiveListener, ke::Component)
 public:
  std::string target;
  void onTriggerEnter(ke::Collider2D&) override {
    gLog.push_back("given");
    auto* l = engine().world().findPath(target)->addComponent<StayNames>();
    l->label = target;
  }
};

// Writes "label:enter" / "label:stay" / "label:exit".
struct SeqLog : ke::Component {
  KE_COMPONENT(SeqLog, ke::Component)
 public:
  std::string label;
  void onTriggerEnter(ke::Collider2D&) override { gLog.push_back(label + ":enter"); }
  void onTriggerStay(ke::Collider2D&) override { gLog.push_back(label + ":stay"); }
  void onTriggerExit(ke::Collider2D&) override { gLog.push_back(label + ":exit"); }
};
struct CraftSeq : SeqLog {
  KE_COMPONENT(CraftSeq, SeqLog)
 public:
  static constexpr const char* kTriggerTag = "Player";
};
struct ZoneSeq : SeqLog {
  KE_COMPONENT(ZoneSeq, SeqLog)
 public:
  static constexpr const char* kTriggerTag = "Zone";
};

std::string box(const std::string& name, const std::string& tag, float x, const std::string& extra = "") {
  return R"({"name":")" + name + R"(","tag":")" + tag + R"(","position":[)" + std::to_string(x) +
         R"(,0],"components":[)" + extra + R"({"type":"BoxCollider2D","size":[1,1]}]})";
}

std::vector<std::string> only(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : gLog)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

TEST(PhysicsStayListeners, ANarrowedTypeHearsOnlyOthersOfItsTag) {
  // A still kinematic trigger over a plain wall and a craft-tagged static block: both pairs are in contact.
  const std::string zone = R"({"name":"zone","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},)"
                           R"({"type":"BoxCollider2D","size":[6,2],"isTrigger":true}]})";
  phys_test::World w(phys_test::scene(zone + "," + box("wall", "Untagged", -1.5f) + "," + box("craft", "Player", 1.5f)));
  ASSERT_TRUE(w.loaded()) << w.errors();
  ke::GameObject* z = w.obj("zone");
  z->addComponent<CraftStays>()->label = "narrow";
  z->addComponent<AnyStays>()->label = "sub";
  z->addComponent<StayNames>()->label = "all";
  gLog.clear();
  w.step(4);
  const auto count = [](const std::string& line) { return std::count(gLog.begin(), gLog.end(), line); };
  // The first step enters; each later one stays with both.
  EXPECT_EQ(count("narrow:stay:craft"), 3);
  EXPECT_EQ(count("narrow:stay:wall"), 0);
  EXPECT_EQ(count("sub:stay:wall"), 3);
  EXPECT_EQ(count("sub:stay:craft"), 3);
  EXPECT_EQ(count("all:stay:wall"), 3);
  EXPECT_EQ(count("all:stay:craft"), 3);
}

// Hears enters only: its object's pairs are reported, their stays reach nobody.
struct EnterNote : ke::Component {
  KE_COMPONENT(EnterNote, ke::Component)
 public:
  void onTriggerEnter(ke::Collider2D&) override {}
};

TEST(PhysicsStayListeners, AListenerGivenDuringTheReportsHearsTheStaysAfterIt) {
  // The zone slides right over a wall it already covers and reaches a post; the post's enter comes before the
  // wall's stay (lower serials first) and gives the wall a stay listener. A wall whose pairs someone hears (enters)
  // hears that very stay; a plain wall's pair was heard by nobody, so it starts as a new one: an enter on the next
  // step, stays from the one after.
  for (bool wallHeard : {true, false}) {
    SCOPED_TRACE(wallHeard ? "wall heard" : "plain wall");
    const std::string zone = R"({"name":"zone","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},)"
                             R"({"type":"BoxCollider2D","size":[2,2],"isTrigger":true}]})";
    phys_test::World w(phys_test::scene(zone + "," + box("post", "Untagged", 2.0f) + "," + box("wall", "Untagged", 0.5f)));
    ASSERT_TRUE(w.loaded()) << w.errors();
    w.obj("post")->addComponent<GiveListener>()->target = "wall";
    if (wallHeard) w.obj("wall")->addComponent<EnterNote>();
    w.get<ke::Rigidbody2D>("zone")->setVelocity({2.5f, 0});  // 0.05 per step: the post is reached after ~10 steps
    gLog.clear();
    for (int i = 0; i < 30; ++i) {
      w.step();
      gLog.push_back("step");
    }
    ASSERT_EQ(only("given").size(), 1u);
    const auto given = std::find(gLog.begin(), gLog.end(), "given");
    const auto stay = std::find(given, gLog.end(), "wall:stay:zone");
    ASSERT_NE(stay, gLog.end());
    EXPECT_EQ(std::count(given, stay, "step"), wallHeard ? 0 : 2);
  }
}

TEST(PhysicsStayListeners, AZoneListeningForOneTagStillReportsEveryPairSomeoneHears) {
  // A kinematic trigger tagged "Zone" slides over a row of still blocks: a plain wall, a craft-tagged block, a block
  // that logs everything (a scene component), one that listens for zones only and one for another tag. Flown twice:
  // the zone listening for the craft only, then also with a listener for anything (every candidate looked at).
  auto fly = [](bool zoneHearsAll) {
    const std::string zone = R"({"name":"zone","tag":"Zone","position":[-2,0],"components":[)"
                             R"({"type":"Rigidbody2D","bodyType":"kinematic"},)"
                             R"({"type":"BoxCollider2D","size":[1.5,1.5],"isTrigger":true}]})";
    const std::string objects = zone + "," + box("wall", "Untagged", 0) + "," + box("craft", "Player", 2) + "," +
                                box("log", "Untagged", 4, R"({"type":"ContactLog","label":"log"},)") + "," +
                                box("fan", "Untagged", 6) + "," + box("deaf", "Untagged", 8);
    phys_test::World w(phys_test::scene(objects));
    EXPECT_TRUE(w.loaded()) << w.errors();
    std::vector<std::string> contactLog;
    phys_test::ContactLog::log = &contactLog;
    w.obj("zone")->addComponent<CraftSeq>()->label = "zone";
    if (zoneHearsAll) w.obj("zone")->addComponent<SeqLog>()->label = "all";
    w.obj("fan")->addComponent<ZoneSeq>()->label = "fan";
    auto* deaf = w.obj("deaf")->addComponent<CraftSeq>();
    deaf->label = "deaf";
    w.get<ke::Rigidbody2D>("zone")->setVelocity({10, 0});  // 0.2 per step: each block is crossed in about 12 steps
    gLog.clear();
    w.step(70);
    phys_test::ContactLog::log = nullptr;
    std::vector<std::string> out = gLog;
    for (const std::string& l : contactLog) out.push_back(l);
    return out;
  };
  const std::vector<std::string> narrow = fly(false), wide = fly(true);
  for (const char* label : {"zone", "log", "fan"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(phys_test::sequenceOf(narrow, label), "enter stay+ exit");
    EXPECT_EQ(phys_test::sequenceOf(narrow, label), phys_test::sequenceOf(wide, label));
    EXPECT_EQ(std::count(narrow.begin(), narrow.end(), std::string(label) + ":stay"),
              std::count(wide.begin(), wide.end(), std::string(label) + ":stay"));
  }
  EXPECT_EQ(phys_test::sequenceOf(narrow, "deaf"), "");
  // The listener for anything hears all five blocks come and go.
  EXPECT_EQ(std::count(wide.begin(), wide.end(), "all:enter"), 5);
  EXPECT_EQ(std::count(wide.begin(), wide.end(), "all:exit"), 5);
}

}  // namespace
