// Stays go only to components that may act on them: a type that declares kTriggerTag hears about others of that tag
// only, and a listener that appears while the reports of a step go out still hears the stays after it.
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

TEST(PhysicsStayListeners, AListenerGivenDuringTheReportsHearsTheStaysAfterIt) {
  // The zone slides right over a wall it already covers and reaches a post; the post's enter comes before the
  // wall's stay (lower serials first) and gives the wall a listener, which must hear that very stay.
  const std::string zone = R"({"name":"zone","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},)"
                           R"({"type":"BoxCollider2D","size":[2,2],"isTrigger":true}]})";
  phys_test::World w(phys_test::scene(zone + "," + box("post", "Untagged", 2.0f) + "," + box("wall", "Untagged", 0.5f)));
  ASSERT_TRUE(w.loaded()) << w.errors();
  w.obj("post")->addComponent<GiveListener>()->target = "wall";
  w.get<ke::Rigidbody2D>("zone")->setVelocity({2.5f, 0});  // 0.05 per step: the post is reached after ~10 steps
  gLog.clear();
  for (int i = 0; i < 30 && only("given").empty(); ++i) {
    w.step();
    gLog.push_back("step");
  }
  ASSERT_EQ(only("given").size(), 1u);
  // The stay of the same step follows the gift.
  auto at = std::find(gLog.begin(), gLog.end(), "given");
  ASSERT_NE(at + 1, gLog.end());
  EXPECT_EQ(*(at + 1), "wall:stay:zone");
}

}  // namespace
