#include "engine/ui/ui_pass.hpp"

#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_graphic.hpp"
#include "engine/ui/ui_rect.hpp"

namespace ke {

namespace {

struct Walk {
  RenderModule& module;
  DrawContext& dc;
  float scale;
  int drawn = 0;

  void visit(GameObject& o, const RectF& units, Color tint) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return;
    if (const UIButton* b = o.get<UIButton>(); b && b->enabled()) tint = tinted(tint, b->stateTint());
    const float h = float(dc.canvas.height());
    const RectF px{units.x * scale, h - (units.y + units.h) * scale, units.w * scale, units.h * scale};
    for (const auto& c : o.components()) {
      if (!c->enabled() || !c->type().isA(typeOf<UIGraphic>())) continue;
      auto* g = static_cast<UIGraphic*>(c.get());
      UIDrawContext ctx{dc, px, scale, tint};
      g->drawUI(ctx);
      ++drawn;
      if (g->raycastTarget) module.recordUiHit(o, px);
    }
    for (GameObject* ch : o.children()) visit(*ch, uiChildRect(*ch, units), tint);
  }
};

}  // namespace

int drawUiPass(RenderModule& module, DrawContext& dc, std::vector<UICanvas*>& canvases) {
  // Top-level canvases only: a canvas inside another is laid out as part of it.
  canvases.clear();
  for (const auto& o : dc.engine.world().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    UICanvas* c = o->get<UICanvas>();
    if (!c || !c->enabled()) continue;
    bool nested = false;
    for (GameObject* p = o->parent(); p && !nested; p = p->parent()) nested = p->get<UICanvas>() != nullptr;
    if (!nested) canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const UICanvas* a, const UICanvas* b) { return a->sortingOrder < b->sortingOrder; });
  const int w = dc.canvas.width(), h = dc.canvas.height();
  int drawn = 0;
  dc.canvas.setTransform(Affine2::identity());
  for (UICanvas* c : canvases) {
    const float s = c->scaleFactor(w, h);
    Walk walk{module, dc, s};
    walk.visit(c->gameObject(), {0, 0, float(w) / s, float(h) / s}, {1, 1, 1, 1});
    drawn += walk.drawn;
  }
  return drawn;
}

}  // namespace ke
