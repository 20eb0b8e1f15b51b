/*
 * Rebuilds the skin cells from one template at the first update after the flag is raised, and
 * clears the flag so that one request gives one build. A build empties both holders, then makes
 * each numbered cell, with a twin when a second holder is set, and gives it a place, a tier colour
 * and a picture.
 */
#include "economy/skinInGrid.hpp"

#include <string>

#include "engine/engine.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_image.hpp"

namespace kestrel {

void skinInGrid::update() {
  if (!refresh) return;
  refresh = false;
  build();
}

void skinInGrid::build() {
  ke::Engine& e = engine();
  ke::GameObject* second = par.get();
  // Old cells go before the template is checked, so a build without one leaves the holders empty.
  // The destruction must be immediate, because the loop ends only when childCount() reaches 0.
  for (ke::GameObject* holder : {&gameObject(), second}) {
    if (!holder) continue;
    while (holder->childCount() > 0) e.destroyImmediate(holder->child(holder->childCount() - 1));
  }
  if (!skin) return;
  ke::RenderModule* render = e.module<ke::RenderModule>();
  auto image = [](ke::GameObject* cell, int k) -> ke::UIImage* {
    ke::GameObject* c = cell ? cell->child(k) : nullptr;
    return c ? c->get<ke::UIImage>() : nullptr;
  };
  for (int a = 1; a <= kColumns; ++a) {
    for (int c = 0; c < kRows; ++c) {
      // Numbers run along c first: a = 2 and c = 3 give 5 * 1 + 3 + 1 = 9, placed at (-130, 390).
      const int b = kRows * (a - 1) + c + 1;
      ke::GameObject* cell = e.instantiate(skin, &gameObject());
      ke::GameObject* copy = second ? e.instantiate(skin, second) : nullptr;
      const std::string name = "Skin" + std::to_string(b);
      cell->name = name;
      cell->setLocalPosition({float(a - 1) * -kSpacing, float(c) * kSpacing, 0});
      if (copy) {
        copy->name = name;
        copy->setLocalPosition({0, 0, 0});
      }
      // A tier of -1 has to be ruled out before the cast to size_t.
      if (const int tier = tierOf(b); tier >= 0 && size_t(tier) < colors.size())
        for (ke::GameObject* o : {cell, copy})
          if (ke::UIImage* im = image(o, 2)) im->color = colors[size_t(tier)];
      if (copy)
        for (int k : {2, 1})
          if (ke::GameObject* mark = copy->child(k)) mark->setActive(true);
      const std::string path = "skin/skin" + std::to_string(b);
      // Without the picture the image keeps what the template gives it.
      if (!render || render->sprites().find(path))
        for (ke::GameObject* o : {cell, copy})
          if (ke::UIImage* im = image(o, 1)) im->sprite = path;
    }
  }
}

}  // namespace kestrel
