/*
 * Scrolls the panel by its local x. The start step derives the left limit from the furthest
 * finished level and picks the opening position. Each frame then eases the panel back inside its
 * limits before reading the finger, so a moving drag overrides that pull. Drag positions are
 * measured from the finger and panel positions stored when the touch began, while the speed of the
 * last move is kept for the fling.
 */
#include "menus/ScrollLevels.hpp"

#include "core/level_catalogue.hpp"
#include "core/prefs_store.hpp"
#include "engine/engine.hpp"
#include "level/loadlevel.hpp"

namespace kestrel {

void ScrollLevels::place(float x, float y) {
  if (ke::GameObject* p = levelStruct.get()) p->setLocalPosition({x, y, 0});
}

void ScrollLevels::start() {
  ke::GameObject* panel = levelStruct.get();
  if (!panel) return;
  PrefsStore prefs(engine());
  int furthest = 100;
  // The highest finished level wins, even when there are gaps before it.
  for (int n = 1; n <= 99; ++n)
    if (prefs.isSet(keys::level(n))) furthest = n;
  // With no level finished the search finds no button: start at the first one.
  auto childX = [panel](int index) -> float {
    ke::GameObject* c = panel->child(index);
    if (!c) c = panel->child(0);
    return c ? c->localPosition().x : 0.0f;
  };
  // The panel moves left to reveal buttons on its right, hence the minus: a button at x 900 gives
  // a smallest panel x of -900.
  lim.y = -childX(furthest - 1);
  int target = furthest - 1;
  ke::GameObject* ld = engine().world().find("loader");
  if (auto* l = ld ? ld->get<loadlevel>() : nullptr) {
    const std::string& prev = l->prevlevel;
    if (!prev.empty() && prev != "TitleScreen" && prev != "LevelSelector") target = levelNumberOf(prev) - 1;
  }
  place(-childX(target), kRestY);
}

void ScrollLevels::update() {
  ke::GameObject* panel = levelStruct.get();
  if (!panel) return;
  float dt = engine().time().deltaTime();
  ke::Vec3 p = panel->localPosition();
  if (p.x > lim.x) {
    place(ke::lerp(p.x, lim.x, 5 * dt), ke::lerp(p.y, kRestY, 5 * dt));
    p = panel->localPosition();
  }
  if (p.x < lim.y) place(ke::lerp(p.x, lim.y, 5 * dt), ke::lerp(p.y, kRestY, 5 * dt));

  ke::Input& in = engine().input();
  if (in.touchCount() > 0) {
    const ke::Touch& t = in.touch(0);
    float h = float(engine().screen().height);
    // Leaving here also skips the fling, which neither moves the panel nor decays while such a
    // touch lasts.
    if (t.position.y > touchposmultY.y * h || t.position.y < touchposmultY.x * h) return;
    if (t.phase == ke::TouchPhase::Began) {
      beginFinger = t.position;
      ke::Vec3 lp = panel->localPosition();
      beginPanel = {lp.x, lp.y};
      lasttouch = t.position.x;
    }
    if (t.phase != ke::TouchPhase::Moved) return;
    float x = t.position.x;
    // Overwritten by each move, so only the last one sets the fling: 3 pixels give a speed of 210.
    lon = (x - lasttouch) * 70;
    lasttouch = x;
    deltaFingerX = x - beginFinger.x;
    latestPanel = {beginPanel.x + deltaFingerX, beginPanel.y};
    place(latestPanel.x, latestPanel.y);
  } else if (std::fabs(lon) > 0.01f) {
    // The decay is per frame, while the step below is scaled by the frame time.
    lon /= 1.1f;
    float x = panel->localPosition().x;
    place(ke::lerp(x, x + lon, dt), kRestY);
  }
}

}  // namespace kestrel
