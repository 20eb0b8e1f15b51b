// The last ending as the last level's scene wires it: an object with lastEnding, shown when the final boss bursts.
#include <gtest/gtest.h>

#include "level/lastEnding.hpp"
#include "level_flow_fixture.hpp"

namespace {

using namespace kestrel;
using test::flow::LevelFlow;

struct LastEnd : LevelFlow {
  lastEnding* ending = nullptr;
  // Level 35 in play with an inactive ending object; showing it starts the ending.
  void setUp(bool withCraft) {
    load("35");
    g.seconds(2.5f);  // no objectives: the level goes on by itself
    if (!withCraft) {
      e().destroy(m->currentplayer.get());
      m->currentplayer.reset();
    }
    ke::GameObject* o = e().world().createObject("LastEnd");
    o->setActive(false);
    ending = o->addComponent<lastEnding>();
    g.frames(1);
  }
  int frames(float seconds) { return int(seconds * 60.0f + 0.5f); }
};

TEST_F(LastEnd, TheCraftBurstsTheLevelIsFinishedWithoutAnEndScreenThenTheSelector) {
  setUp(true);
  ke::GameObject* craft = m->currentplayer.get();
  ASSERT_NE(craft, nullptr);
  ending->gameObject().setActive(true);
  g.seconds(ending->delay * 0.5f);
  EXPECT_TRUE(craft->activeInHierarchy()) << "the craft runs on a moment after the boss bursts";
  EXPECT_EQ(prefs().getInt("level35"), 0);
  g.seconds(ending->delay * 0.5f + 0.1f);
  EXPECT_EQ(m->currentplayer.get(), nullptr) << "the craft burst and is gone";
  EXPECT_EQ(prefs().getInt("level35"), 1) << "finished in the frame of the burst";
  EXPECT_EQ(prefs().getFloat("scorelv35"), 0.0f) << "the last ending keeps no best time";
  g.seconds(1.6f);
  EXPECT_NE(anim->currentState(), "endScreen") << "no end screen";
  EXPECT_NE(requestedScene(), "LevelSelector") << "not before the wait is over";
  g.seconds(ending->wait);
  EXPECT_EQ(requestedScene(), "LevelSelector");
}

TEST_F(LastEnd, HiddenAndShownAgainItStillEndsAndWithNoCraftToo) {
  setUp(false);
  ke::GameObject& o = ending->gameObject();
  o.setActive(true);
  g.frames(2);
  o.setActive(false);  // hidden midway: its timed steps stop with it
  g.frames(2);
  o.setActive(true);
  g.seconds(ending->delay + 0.1f);
  EXPECT_EQ(prefs().getInt("level35"), 1);
  EXPECT_TRUE(ending->started);
  o.setActive(false);  // and once more after the level controller's ending began
  o.setActive(true);
  g.seconds(1.5f + ending->wait + 0.1f);
  EXPECT_EQ(requestedScene(), "LevelSelector");
  EXPECT_FALSE(m->sequenceRunning("LastEnding"));
}

}  // namespace
