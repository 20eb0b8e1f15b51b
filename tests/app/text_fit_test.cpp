// Every text the game shows fits its box at 1280x720, in English and in French: the scenes' own texts and their
// translations, dialogue lines, and the texts the game writes at their longest (a timer of 99999.99 s, objectives
// of 99999). A text that wraps must fit the box's height; a one-line text its width; a shrinking one may not shrink
// below two thirds of its size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "build_paths.hpp"
#include "app/game_setup.hpp"
#include "core/translate.hpp"
#include "engine/engine.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "economy/getMoney.hpp"
#include "level/dialogueLvSelector.hpp"
#include "level/loadlevel.hpp"
#include "level/lvMaster.hpp"
#include "services/NativeDialog.hpp"
#include "level/tapSign.hpp"
#include "menus/languageTxt.hpp"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

constexpr int kW = 1280, kH = 720;

struct Fit {
  ke::Engine& e;
  std::vector<std::string> problems;
  std::string where;

  ke::TextCache& cache() { return e.module<ke::RenderModule>()->text(); }

  // `t` drawn by the text component of `o` (its own text when `t` is null).
  void check(ke::GameObject& o, const std::string& t) {
    auto* text = o.get<ke::UIText>();
    if (!text || t.empty()) return;
    ke::RectF r;
    float scale = 1;
    if (!ke::uiCanvasRect(o, kW, kH, r, &scale)) return;
    const int px = std::max(1, int(std::lround(float(text->fontSize) * scale)));
    char buf[160];
    if (text->shrinkToFit) {
      const std::string kept = text->text;
      text->text = t;
      const int drawn = text->drawnSize(cache(), r, scale);
      text->text = kept;
      if (drawn * 3 < px * 2) {
        std::snprintf(buf, sizeof buf, "shrinks from %d to %d px in a %.0fx%.0f box", px, drawn, r.w, r.h);
        problems.push_back(where + o.path() + ": \"" + t + "\" " + buf);
      }
      return;
    }
    const ke::Vec2 one = cache().measure(t, px, text->bold);
    float w = one.x, h = one.y;
    if (text->wrap && one.x > r.w + 0.5f) {
      const ke::TextCache::Entry* en = cache().get(t, px, text->bold, ke::HAlign::Left, int(r.w));
      if (en) w = float(en->w), h = float(en->h);
    }
    // A line's height includes the font's spacing below it: a few pixels over is not seen.
    if (w > r.w + 1.0f || h > r.h + float(px) * 0.2f + 1.0f) {
      std::snprintf(buf, sizeof buf, "is %.0fx%.0f px in a %.0fx%.0f box", w, h, r.w, r.h);
      problems.push_back(where + o.path() + ": \"" + t + "\" " + buf);
    }
  }

  // Every text object of the scene: its text and its French entry, and the signs' texts.
  void sceneTexts() {
    // Inactive objects too: panels that show later.
    for (const auto& ptr : e.world().objects()) {
      ke::GameObject& o = *ptr;
      if (auto* text = o.get<ke::UIText>()) {
        check(o, text->text);
        if (auto* tr = o.get<languageTxt>(); tr && tr->texts.size() > 1) check(o, tr->texts[1]);
      }
      if (auto* s = o.get<tapSign>(); s && s->sign.get()) {
        for (const std::string& t : {s->tapText, s->liftText}) check(*s->sign.get(), t);
        for (const auto* list : {&s->tapTexts, &s->liftTexts})
          if (list->size() > 1) check(*s->sign.get(), (*list)[1]);
      }
    }
  }

  // A text the game writes into `path`, in both languages.
  void written(const char* path, const std::string& english) {
    ke::GameObject* o = e.world().findPath(path);
    if (!o) {
      problems.push_back(where + path + ": not found");
      return;
    }
    check(*o, english);
  }
};

std::unique_ptr<ke::Engine> engineFor(const fs::path& data) {
  ke::EngineConfig cfg;
  cfg.assetsDir = KESTREL_ASSETS;
  cfg.dataDir = data;
  cfg.headless = true;
  cfg.echoLog = false;
  auto e = makeEngine(cfg);
  e->setRendering(true);
  return e;
}

struct TextFit : ::testing::Test {
  fs::path data = fs::temp_directory_path() / ("kestrel-textfit-" + std::to_string(::getpid()));
  void TearDown() override { fs::remove_all(data); }
};

// The objective texts the catalogue can make, at their longest values.
std::vector<std::string> longestObjectives() {
  return {"Finish in 99999 seconds", "Collect Item 3", "Collide less than 99999 times", "Collide 1 time",
          "Brake less than 99999 seconds", "Shoot less than 99999 times", "Follow directions"};
}

TEST_F(TextFit, EveryTextFitsItsBoxInBothLanguages) {
  auto e = engineFor(data);
  ASSERT_TRUE(e->module<ke::RenderModule>()->text().available()) << "no font: nothing can be measured";
  Fit fit{*e, {}, ""};
  for (const char* language : {"English", "French"}) {
    e->platform().language = language;
    for (const std::string& scene : e->buildScenes()) {
      if (!fs::exists(fs::path(KESTREL_ASSETS) / "scenes" / (scene + ".json"))) continue;
      ASSERT_TRUE(e->loadSceneNow(scene)) << scene;
      e->frame(16'666'667);
      fit.where = std::string(language) + " " + scene + ": ";
      fit.sceneTexts();
      auto say = [&](const std::string& t) { return objectiveShown(*e, t); };
      if (ke::GameObject* m = e->world().find("master"))
        if (auto* lv = m->get<lvMaster>()) {
          // The level's dialogue, each line as this language shows it.
          if (ke::GameObject* line = lv->textZone.get())
            for (const stringbool& s : lv->texts) fit.check(*line, translated(*e, s.translations, s.text));
          if (scene == "1") {
            fit.written("master/UI/Timer/Time", "99999.99s");
            fit.written("master/UI/Timer/Time", "999.99s");
            for (const char* t : {"Wow! Level 35 finished!", "Bravo ! Niveau 35 termin\u00e9 !"})
              fit.written("master/UI/End/Panel/Title", t);
            for (const char* t : {"Time 99999.99s   Best 99999.99s", "Temps 99999.99s   Record 99999.99s",
                                  "New best time! 99999.99s", "Nouveau record ! 99999.99s"})
              fit.written("master/UI/End/Panel/Times", t);
            for (const std::string& t : longestObjectives())
              for (const char* base : {"master/UI/Objectives/Panel/Slot0/Text", "master/UI/End/Panel/Objectives/Slot0/Text",
                                       "master/UI/pauseMenu/Objectives/Slot0/Text"})
                fit.written(base, say(t));
          }
        }
      // Money at the most the store can count; the selector's own dialogue; the leaderboard screen's rows.
      for (const auto& ptr : e->world().objects()) {
        if (ptr->get<getMoney>()) fit.check(*ptr, "2147483647");
        if (auto* d = ptr->get<dialogueLvSelector>(); d && d->textZone.get())
          for (const stringbool& s : d->texts) fit.check(*d->textZone.get(), translated(*e, s.translations, s.text));
      }
      if (e->world().findPath("Canvas/Screens/Leaderboard/Panel/Row10")) {
        fit.written("Canvas/Screens/Leaderboard/Panel/Row10/Rank", "#99999");
        fit.written("Canvas/Screens/Leaderboard/Panel/Row10/Name", "Mirelle");
        fit.written("Canvas/Screens/Leaderboard/Panel/Row10/Time", "99999.99s");
      }
      if (scene == "LevelSelector") {
        fit.written("Canvas/Panel/Level3/Best/Leader/Text", "#1  Mirelle\n99999.99s");
        for (const std::string& t : longestObjectives()) fit.written("Canvas/Panel/Level3/Objectives/Obj0/Label", say(t));
        for (const char* t : {"Your Best : 99999.99s", "Ton record : 99999.99s", "You : #99999  99999.99s",
                              "Toi : #99999  99999.99s"})
          fit.written("Canvas/Panel/Level3/Best/Box/You", t);
      }
    }
  }
  // The dialogs the game raises: the first-run notice, and the saved-progress notices naming a file at a long path.
  const std::string file = "/home/a.pilot/.local/share/kestrel/prefs.sqlite.corrupt-12";
  const std::pair<std::string, std::string> dialogs[] = {
      {loadlevel::kNoticeTitle, loadlevel::kNoticeMessage},
      {"Lisez-moi", "Pour que les classements fonctionnent bien, rendez votre compte PlayGames public !"},
      {loadlevel::kStoreNoticeTitle, "Your saved progress could not be read, so the game starts afresh. The old file "
                                     "was kept as " + file + "."},
      {loadlevel::kStoreNoticeTitle, "Your saved progress comes from a newer version of the game. It was left "
                                     "untouched at " + file + "; what you do in this version will not be kept."},
      {loadlevel::kStoreNoticeTitle, "Your progress cannot be saved right now (disk I/O error). The game keeps it "
                                     "and saves it as soon as it can."}};
  fit.where = "dialog: ";
  for (const auto& [title, message] : dialogs) {
    ke::GameObject* d = NativeDialog::show(*e, title, message);
    e->frame(16'666'667);
    if (ke::GameObject* t = d->findChild("Panel/Title")) fit.check(*t, title);
    if (ke::GameObject* m = d->findChild("Panel/Message")) fit.check(*m, message);
    else fit.problems.push_back("dialog: no Panel/Message");
    e->destroy(d);
    e->frame(16'666'667);
  }
  std::string all;
  for (const std::string& p : fit.problems) all += "\n  " + p;
  EXPECT_TRUE(fit.problems.empty()) << fit.problems.size() << " texts do not fit:" << all;
}

// The measure itself: a box one pixel too narrow for a text is seen, and shrinking saves it.
TEST_F(TextFit, ATextOnePixelTooWideIsSeenAndShrinkingFitsIt) {
  auto e = engineFor(data);
  ke::GameObject* canvas = e->world().createObject("Canvas");
  canvas->addComponent<ke::UICanvas>();
  ke::GameObject* o = e->world().createObject("Label", canvas);
  auto* r = o->addComponent<ke::UIRect>();
  auto* t = o->addComponent<ke::UIText>();
  t->text = "Finish in 99999 seconds";
  t->fontSize = 20;
  t->wrap = false;
  const float w = e->module<ke::RenderModule>()->text().measure(t->text, 20).x;
  Fit fit{*e, {}, ""};
  r->sizeDelta = {w, 40};
  fit.check(*o, t->text);
  EXPECT_TRUE(fit.problems.empty());
  r->sizeDelta = {w - 2, 40};
  fit.check(*o, t->text);
  EXPECT_EQ(fit.problems.size(), 1u);
  t->shrinkToFit = true;
  fit.problems.clear();
  fit.check(*o, t->text);
  EXPECT_TRUE(fit.problems.empty()) << "one size smaller fits";
  ke::RectF box;
  ASSERT_TRUE(ke::uiCanvasRect(*o, kW, kH, box));
  EXPECT_LT(t->drawnSize(e->module<ke::RenderModule>()->text(), box, 1), 20);
  EXPECT_LE(e->module<ke::RenderModule>()->text().measure(t->text, t->drawnSize(e->module<ke::RenderModule>()->text(), box, 1)).x, box.w + 0.5f);
}

}  // namespace
