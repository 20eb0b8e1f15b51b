// A ball crossing a 2 x 2 trigger at 5 units/s (0.1 per step): the enter / stay / leave reports both sides get,
// and what deactivating, destroying or disabling things inside the trigger does to them.
#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.hpp"

using phys_test::sequenceOf;

namespace {

struct Setup {
  std::string zoneBody = "";     // "" (a plain static trigger) or a body type for the zone
  std::string ballBody = "dynamic";
  bool ballTrigger = false;      // the ball's own collider is a trigger
  bool zoneSolid = false;        // the zone is a solid box (only with a trigger ball)
  bool childHull = false;        // the ball's collider sits on a child "hull"
  std::string zoneAction = "";   // ContactAction on the zone
};

std::string sceneFor(const Setup& s) {
  std::string zone = R"({"name":"zone","position":[0,0],"components":[)";
  if (!s.zoneBody.empty()) zone += R"({"type":"Rigidbody2D","bodyType":")" + s.zoneBody + R"(","gravityScale":0},)";
  zone += std::string(R"({"type":"BoxCollider2D","size":[2,2],"isTrigger":)") + (s.zoneSolid ? "false" : "true") + "},";
  if (!s.zoneAction.empty()) zone += R"({"type":"ContactAction","onEnter":")" + s.zoneAction + R"("},)";
  zone += R"({"type":"ContactLog","label":"zone"}]})";
  std::string collider = std::string(R"({"type":"CircleCollider2D","radius":0.25,"isTrigger":)") +
                         (s.ballTrigger ? "true" : "false") + "}";
  std::string ball = R"({"name":"ball","position":[-3,0],"components":[{"type":"Rigidbody2D","bodyType":")" +
                     s.ballBody + R"(","gravityScale":0},)";
  if (s.childHull) {
    ball += R"({"type":"ContactLog","label":"ball"}],"children":[{"name":"hull","components":[)" + collider +
            R"(,{"type":"ContactLog","label":"hull"}]}]})";
  } else {
    ball += collider + R"(,{"type":"ContactLog","label":"ball"}]})";
  }
  return phys_test::scene(zone + "," + ball);
}

struct Case {
  const char* name;
  Setup setup;
  std::function<void(phys_test::World&, int step)> act;  // before each step
  const char* zone;
  const char* ball;
  const char* hull = nullptr;
};

void none(phys_test::World&, int) {}

TEST(PhysicsTriggers, EnterStayLeaveTable) {
  const Case cases[] = {
      {"passes through", {}, none, "enter stay+ exit", "enter stay+ exit"},
      {"kinematic ball, static trigger", {.ballBody = "kinematic"}, none, "enter stay+ exit", "enter stay+ exit"},
      {"kinematic ball, kinematic trigger", {.zoneBody = "kinematic", .ballBody = "kinematic"}, none,
       "enter stay+ exit", "enter stay+ exit"},
      {"kinematic trigger ball through a static solid", {.ballBody = "kinematic", .ballTrigger = true, .zoneSolid = true},
       none, "enter stay+ exit", "enter stay+ exit"},
      {"ball deactivated inside, then back",
       {},
       [](phys_test::World& w, int k) {
         if (k == 30) w.obj("ball")->setActive(false);
         if (k == 36) w.obj("ball")->setActive(true);
       },
       "enter stay+ exit enter stay+ exit", "enter stay+ enter stay+ exit"},
      {"ball destroyed inside",
       {},
       [](phys_test::World& w, int k) {
         if (k == 30) w.engine().destroy(w.obj("ball"));
       },
       "enter stay+ exit(dying)", "enter stay+"},
      {"ball destroyed at once inside",
       {},
       [](phys_test::World& w, int k) {
         if (k == 30) w.engine().destroyImmediate(w.obj("ball"));
       },
       "enter stay+ exit(dying)", "enter stay+"},
      {"ball's collider disabled inside, then enabled",
       {},
       [](phys_test::World& w, int k) {
         if (k == 30) w.get<ke::Collider2D>("ball")->setEnabled(false);
         if (k == 36) w.get<ke::Collider2D>("ball")->setEnabled(true);
       },
       "enter stay+ exit enter stay+ exit", "enter stay+ exit enter stay+ exit"},
      {"zone deactivated while the ball is inside",
       {},
       [](phys_test::World& w, int k) {
         if (k == 30) w.obj("zone")->setActive(false);
       },
       "enter stay+", "enter stay+ exit"},
      {"zone's enter handler destroys the ball at once", {.zoneAction = "destroyOtherNow"}, none, "enter exit(dying)", ""},
      {"zone's enter handler destroys the ball at the end of the frame", {.zoneAction = "destroyOther"}, none,
       "enter exit(dying)", "enter"},
      {"zone's enter handler deactivates the ball", {.zoneAction = "deactivateOther"}, none, "enter exit", ""},
      {"collider on a child: the body's object hears it too", {.childHull = true}, none, "enter stay+ exit",
       "enter stay+ exit", "enter stay+ exit"},
      {"child collider's object deactivated inside",
       {.childHull = true},
       [](phys_test::World& w, int k) {
         if (k == 30) w.obj("ball/hull")->setActive(false);
       },
       "enter stay+ exit", "enter stay+ exit", "enter stay+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    phys_test::ContactLog::log = &log;
    {
      phys_test::World w(sceneFor(c.setup));
      ASSERT_TRUE(w.loaded()) << w.errors();
      w.get<ke::Rigidbody2D>("ball")->setVelocity({5, 0});
      for (int k = 0; k < 70; ++k) {
        c.act(w, k);
        w.step();
      }
      EXPECT_EQ(w.errors(), "");
    }
    phys_test::ContactLog::log = nullptr;
    EXPECT_EQ(sequenceOf(log, "zone"), c.zone);
    EXPECT_EQ(sequenceOf(log, "ball"), c.ball);
    if (c.hull) {
      EXPECT_EQ(sequenceOf(log, "hull"), c.hull);
    }
  }
}

// One stay per step in between: the ball overlaps for (2 + 2 x 0.25) / 0.1 = 25 steps.
TEST(PhysicsTriggers, StaysEveryStepWhileOverlapping) {
  std::vector<std::string> log;
  phys_test::ContactLog::log = &log;
  phys_test::World w(sceneFor({}));
  ASSERT_TRUE(w.loaded());
  w.get<ke::Rigidbody2D>("ball")->setVelocity({5, 0});
  int enterStep = -1, exitStep = -1, stays = 0;
  for (int k = 0; k < 70; ++k) {
    size_t before = log.size();
    w.step();
    for (size_t i = before; i < log.size(); ++i) {
      if (log[i] == "zone:enter") enterStep = k;
      if (log[i] == "zone:stay") {
        ++stays;
        EXPECT_GT(enterStep, -1);
        EXPECT_EQ(exitStep, -1);
      }
      if (log[i] == "zone:exit") exitStep = k;
    }
  }
  phys_test::ContactLog::log = nullptr;
  ASSERT_GT(enterStep, 0);
  ASSERT_GT(exitStep, enterStep);
  EXPECT_EQ(stays, exitStep - enterStep - 1);  // every step between enter and exit
  EXPECT_NEAR(exitStep - enterStep, 25, 1);
  // Contacts are settled from the poses a step starts with: the ball's centre is at -3 + 0.1 k when step k starts,
  // and it touches at -1.25 (the box's skin adds a hair).
  EXPECT_NEAR(-3 + 0.1 * enterStep, -1.25, 0.11);
}

struct LeaveProbe : ke::Component {
  KE_COMPONENT(LeaveProbe, ke::Component)
 public:
  std::string seen;
  void onTriggerExit(ke::Collider2D& o) override {
    ke::Rigidbody2D* rb = o.attachedRigidbody();
    seen = o.gameObject().name + (o.gameObject().pendingDestroy() ? " dying" : " alive") +
           (rb ? " body " + rb->gameObject().name : " no body");
  }
};

// The trigger reports the collider that entered; from it the leave handler can tell the object is going.
TEST(PhysicsTriggers, LeaveHandlerSeesTheDestroyedColliderWhole) {
  std::string sceneText = sceneFor({});
  phys_test::World w(sceneText);
  ASSERT_TRUE(w.loaded());
  LeaveProbe* probe = w.obj("zone")->addComponent<LeaveProbe>();
  w.get<ke::Rigidbody2D>("ball")->setVelocity({5, 0});
  w.step(30);
  w.engine().destroy(w.obj("ball"));
  w.step();
  EXPECT_EQ(probe->seen, "ball dying body ball");
}

// A handler that swaps the scene mid-report: the reports still due for the old objects are dropped, and the new
// scene's contacts start afresh.
TEST(PhysicsTriggers, AHandlerThatReloadsTheSceneStopsTheReports) {
  std::vector<std::string> log;
  phys_test::ContactLog::log = &log;
  phys_test::World w(phys_test::scene(R"(
    {"name":"zone","components":[{"type":"BoxCollider2D","size":[2,2],"isTrigger":true},
      {"type":"ContactLog","label":"zone"},{"type":"ContactAction","onEnter":"reloadScene"}]},
    {"name":"a","position":[0,0.6],"components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"CircleCollider2D"},
      {"type":"ContactLog","label":"a"}]},
    {"name":"b","position":[0,-0.6],"components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"CircleCollider2D"},
      {"type":"ContactLog","label":"b"}]})"));
  ASSERT_TRUE(w.loaded());
  w.step();  // both balls start inside: the first enter reloads, and the rest of that step's reports are dropped
  EXPECT_EQ(sequenceOf(log, "zone"), "enter");
  EXPECT_EQ(sequenceOf(log, "a") + sequenceOf(log, "b"), "");
  ke::GameObject* zone = w.obj("zone");
  ASSERT_NE(zone, nullptr);
  log.clear();
  zone->get<phys_test::ContactAction>()->onEnter.clear();
  w.step(3);
  phys_test::ContactLog::log = nullptr;
  EXPECT_EQ(sequenceOf(log, "zone"), "enter enter stay+");
  EXPECT_EQ(sequenceOf(log, "a"), "enter stay+");
  EXPECT_EQ(sequenceOf(log, "b"), "enter stay+");
}

}  // namespace
