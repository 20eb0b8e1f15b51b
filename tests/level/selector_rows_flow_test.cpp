/*
 * Checks the level selector's objective rows, the background behind them and the one-time
 * introduction, on objects built by hand inside level "1". Rows and backgrounds are children of a
 * button whose lvManager holds the level as text, and that text decides what they show. The
 * components do their work while frames run, so each test wires up its fields first, runs some
 * frames and only then reads the result.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_rect.hpp"
#include "level/dialogueLvSelector.hpp"
#include "level/fondobjsize.hpp"
#include "level/objectiveSync.hpp"
#include "level_flow_fixture.hpp"
#include "menus/lvManager.hpp"

namespace {

using namespace kestrel;
using test::flow::LevelFlow;

struct SelectorRows : LevelFlow {
  ke::GameObject* button(const char* lv) {
    ke::GameObject* b = e().world().createObject(std::string("Button") + lv);
    auto* mgr = b->addComponent<lvManager>();
    mgr->setEnabled(false);  // its level text is given here, not worked out from its place
    mgr->lv = lv;
    return b;
  }
  // Builds a row as a child of b, so that it belongs to that button's level. objnum counts from 0,
  // and the mark starts hidden, so a visible mark is the row's own doing.
  objectiveSync* row(ke::GameObject* b, int objnum) {
    ke::GameObject* r = e().world().createObject("Row" + std::to_string(objnum), b);
    ke::GameObject* name = e().world().createObject("Name", r);
    name->addComponent<ke::UIText>();
    ke::GameObject* mark = e().world().createObject("Achieved", r);
    mark->setActive(false);
    auto* s = r->addComponent<objectiveSync>();
    s->objname = name;
    s->objnum = objnum;
    s->achieved = mark;
    return s;
  }
};

TEST_F(SelectorRows, RowsShowTheLevelsObjectivesAndRemoveTheMissingOnes) {
  load("1");
  g.frames(1);
  // Objective 1 of level 6 is the second one, so only the mark of r1 may appear.
  prefs().setInt("level6obj1", 1);
  ke::GameObject* six = button("6");
  objectiveSync* r0 = row(six, 0);
  objectiveSync* r1 = row(six, 1);
  objectiveSync* r2 = row(six, 2);
  ke::GameObject* four = button("4");
  // Held as ObjRef because these rows are expected to disappear: the reference then reads null,
  // where a raw pointer would dangle. Index 2 lies past the end of level 4's two objectives.
  ke::ObjRef spare = &row(four, 2)->gameObject();
  ke::ObjRef none = &row(button("1"), 0)->gameObject();
  g.frames(2);
  EXPECT_EQ(ui::text(r0->objname.get()), "Finish in 18 seconds");
  EXPECT_EQ(ui::text(r2->objname.get()), "Collect Item 2");
  EXPECT_FALSE(r0->achieved->activeSelf());
  EXPECT_TRUE(r1->achieved->activeSelf()) << "a stored objective shows its mark";
  EXPECT_EQ(spare.get(), nullptr) << "level 4 has two objectives";
  EXPECT_EQ(none.get(), nullptr) << "level 1 has none";
}

TEST_F(SelectorRows, PanelBackgroundFitsTheNumberOfObjectives) {
  load("1");
  g.frames(1);
  // The lists run from the most objectives to the fewest: level 6 with three takes entry 0 (y 10,
  // height 300), level 4 with two takes entry 1 (y 20, height 200), and level 2 takes the last.
  // Level 1 has none and keeps what the scene gave it.
  const struct {
    const char* lv;
    ke::Vec3 pos;
    float height;
  } cases[] = {{"6", {0, 10, 0}, 300}, {"4", {0, 20, 0}, 200}, {"2", {0, 30, 0}, 100}, {"1", {7, 7, 0}, 50}};
  for (const auto& c : cases) {
    ke::GameObject* back = e().world().createObject("Back", button(c.lv));
    // Position (7, 7, 0) and height 50 match no list entry, so an untouched background can be told
    // from a fitted one. The width of 640 must survive in every case.
    back->setLocalPosition({7, 7, 0});
    auto* r = back->addComponent<ke::UIRect>();
    r->sizeDelta = {640, 50};
    auto* f = back->addComponent<fondobjsize>();
    f->position = {{0, 10}, {0, 20}, {0, 30}};
    f->ysize = {300, 200, 100};
    g.frames(1);
    EXPECT_EQ(back->localPosition(), c.pos) << "level " << c.lv;
    EXPECT_EQ(r->sizeDelta, (ke::Vec2{640, c.height})) << "level " << c.lv;
  }
}

TEST_F(LevelFlow, SelectorIntroductionPlaysOnceAndRemembersIt) {
  load("1");
  g.frames(1);
  ke::World& w = e().world();
  ke::GameObject* intro = w.createObject("Intro");
  ke::GameObject* panel = w.createObject("Panel");
  ke::GameObject* lineObj = w.createObject("Line", panel);
  lineObj->addComponent<ke::UIText>();
  panel->setActive(false);
  auto* d = intro->addComponent<dialogueLvSelector>();
  d->dialogueParent = panel;
  d->textZone = lineObj;
  stringbool a, b;
  a.text = "Hello";
  b.text = "Pick a level";
  d->texts = {a, b};
  g.seconds(0.3f);
  EXPECT_EQ(e().time().timeScale, 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  g.seconds(0.2f);
  EXPECT_EQ(ui::text(lineObj), "Hello");
  // The two keys are stored at different moments: level1text is set by half a second after the
  // first tap, 1st only once the tap on the last line has closed the panel.
  EXPECT_EQ(prefs().getInt("level1text"), 0);
  g.tap();
  g.seconds(0.5f);
  EXPECT_EQ(prefs().getInt("level1text"), 1);
  EXPECT_EQ(prefs().getInt("1st"), 0);
  g.tap();
  g.frames(2);
  EXPECT_EQ(prefs().getInt("1st"), 1);
  EXPECT_EQ(e().time().timeScale, 1.0f);
  EXPECT_FALSE(panel->activeSelf());

  // This one gets no panel, text zone or lines; with 1st stored it has to remove itself without
  // needing them.
  ke::ObjRef again = w.createObject("Intro2");
  again->addComponent<dialogueLvSelector>();
  g.frames(2);
  EXPECT_EQ(again.get(), nullptr) << "once played, the introduction removes itself";
}

}  // namespace
