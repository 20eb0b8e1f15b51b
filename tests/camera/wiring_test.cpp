/*
 * Builds small object trees in the fixture's world and checks what the camera components do to
 * them: sending messages by name, detaching, restoring offsets and centring a parent. Component
 * fields are filled in by hand first; then an activation, a frame or a direct call triggers the
 * work, and the test reads back transforms, a ping counter or the drained log. The touch zone
 * check at the end is a plain static call and needs no engine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/GO_Extensions.hpp"
#include "camera/GoArray.hpp"
#include "camera/SendMess.hpp"
#include "camera/detachWhenShown.hpp"
#include "camera/messageWhenShown.hpp"
#include "camera/noPostProcess.hpp"
#include "camera/testingtouchpos.hpp"
#include "camera_fixture.hpp"
#include "engine/engine.hpp"

namespace {

// Receiver for the message test. The schema publishes ping under a string, so a sender that knows
// just the name can reach it, and pings counts the deliveries.
struct Pinged : ke::Component {
  KE_COMPONENT(Pinged, ke::Component)
 public:
  int pings = 0;
  static void schema(ke::Schema& s) { s.method("ping", &Pinged::ping); }
  void ping() { ++pings; }
};

using WiringTest = kestrel::testing::EngineFixture;

}  // namespace

TEST_F(WiringTest, MessageWhenShownSendsOnEveryEnable) {
  auto* target = e->world().createObject("target");
  auto* p = target->addComponent<Pinged>();
  auto* shown = e->world().createObject("shown");
  // Hidden before the component is added, so that its first enable comes from the loop below. The
  // zero count after one frame shows that merely existing on a hidden object sends nothing.
  shown->setActive(false);
  auto* m = shown->addComponent<kestrel::messageWhenShown>();
  m->obj = target;
  m->func = "ping";
  frame();
  EXPECT_EQ(p->pings, 0);
  for (int i = 1; i <= 3; ++i) {
    shown->setActive(true);
    frame();
    shown->setActive(false);
    frame();
    // Compared after hiding as well: a component that fired once only would fail at i = 2, and one
    // that also sent on hiding would read 2 at i = 1.
    EXPECT_EQ(p->pings, i);
  }
}

TEST_F(WiringTest, MessagesWithoutReceiverAreLoggedNotFatal) {
  auto* target = e->world().createObject("target");
  auto* s = e->world().createObject("button")->addComponent<kestrel::SendMess>();
  s->obj = target;
  s->func = "nobodyHome";
  // Empties the log so that the single line expected below can come from send alone.
  e->log().drain();
  s->send();
  auto lines = e->log().drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nobodyHome"), std::string::npos);
  // noPostProcess answers the reduced-quality message and nothing else changes.
  target->addComponent<kestrel::noPostProcess>();
  EXPECT_TRUE(e->sendMessage(*target, "DestroyPostProcess", true));
  EXPECT_TRUE(e->log().drain().empty());
}

TEST_F(WiringTest, DetachWhenShownKeepsWorldPlacement) {
  auto* mover = e->world().createObject("mover");
  mover->setPosition({5, 2, 0});
  mover->setLocalScale({2, 2, 1});
  auto* fx = e->world().createObject("fx", mover);
  fx->setActive(false);
  fx->setLocalPosition({1, 1, 0});
  fx->addComponent<kestrel::detachWhenShown>();
  fx->setActive(true);
  // No frame runs between the activation and this check, so the detaching must happen inside
  // setActive.
  EXPECT_EQ(fx->parent(), nullptr);
  // Parent position plus parent scale times local offset: 5 + 2 * 1 = 7 and 2 + 2 * 1 = 4.
  EXPECT_NEAR(fx->position().x, 7, 1e-5f);
  EXPECT_NEAR(fx->position().y, 4, 1e-5f);
  EXPECT_NEAR(fx->lossyScale().x, 2, 1e-5f);
  mover->setPosition({-10, 0, 0});
  // Still attached, it would have followed to -10 + 2 * 1 = -8.
  EXPECT_NEAR(fx->position().x, 7, 1e-5f);
}

TEST_F(WiringTest, GoArrayPutsObjectsBackAtTheirOffsets) {
  auto* root = e->world().createObject("root");
  auto* a = e->world().createObject("a", root);
  auto* b = e->world().createObject("b", root);
  auto* anchor = e->world().createObject("anchor", root);
  a->setLocalPosition({1, 2, 0});
  b->setLocalPosition({-3, 0, 0});
  anchor->setLocalPosition({1, 1, 0});
  // A scene load sets the fields before awake; do the same by hand.
  auto* ga = anchor->addComponent<kestrel::GoArray>();
  ga->arr = {a, b};
  ga->awake();
  ASSERT_EQ(ga->offsets().size(), 2u);
  a->setLocalPosition({9, 9, 0});
  anchor->setLocalPosition({0, 5, 0});
  ga->changepos();
  // Offsets are taken from the anchor at awake: a is (1,2) - (1,1) = (0,1) and b is (-3,0) - (1,1)
  // = (-4,-1). Added to the anchor's new place (0,5) they give (0,6) and (-4,4), wherever a was
  // moved meanwhile.
  EXPECT_EQ(a->localPosition(), (ke::Vec3{0, 6, 0}));
  EXPECT_EQ(b->localPosition(), (ke::Vec3{-4, 4, 0}));
}

TEST_F(WiringTest, CenterOnChildrenMovesOnlyTheParent) {
  auto* wall = e->world().createObject("wall");
  wall->setPosition({10, 0, 0});
  ke::Vec3 spots[] = {{0, 0, 0}, {4, 0, 0}, {4, 6, 0}};
  std::vector<ke::GameObject*> kids;
  for (auto s : spots) {
    auto* k = e->world().createObject("k", wall);
    k->setPosition(s);
    kids.push_back(k);
  }
  kestrel::GO_Extensions::CenterOnChildred(*wall);
  // The mean of the children's world positions: x is (0 + 4 + 4) / 3 and y is (0 + 0 + 6) / 3.
  EXPECT_NEAR(wall->position().x, 8.0f / 3, 1e-5f);
  EXPECT_NEAR(wall->position().y, 2, 1e-5f);
  ASSERT_EQ(wall->childCount(), 3);
  for (size_t i = 0; i < kids.size(); ++i) {
    EXPECT_EQ(kids[i]->parent(), wall);
    EXPECT_NEAR(kids[i]->position().x, spots[i].x, 1e-5f);
    EXPECT_NEAR(kids[i]->position().y, spots[i].y, 1e-5f);
  }
  // Without children there is no mean to move to, so the object must stay where it is.
  auto* lonely = e->world().createObject("lonely");
  lonely->setPosition({3, 3, 0});
  kestrel::GO_Extensions::CenterOnChildred(*lonely);
  EXPECT_EQ(lonely->position(), (ke::Vec3{3, 3, 0}));
}

TEST(TouchPos, ZoneTest) {
  // The fractions scale to the screen, 0.5 * 1280 = 640 and 0.5 * 720 = 360, and a touch must lie
  // strictly beyond both. A touch exactly on either limit is outside, as the next two checks show.
  EXPECT_TRUE(kestrel::testingtouchpos::inZone({700, 500}, {0.5f, 0.5f}, 1280, 720));
  EXPECT_FALSE(kestrel::testingtouchpos::inZone({640, 500}, {0.5f, 0.5f}, 1280, 720));
  EXPECT_FALSE(kestrel::testingtouchpos::inZone({700, 360}, {0.5f, 0.5f}, 1280, 720));
}
