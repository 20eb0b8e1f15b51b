#include "engine/ui/ui_pass.hpp"

#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_graphic.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"

namespace ke {

namespace {

// One walk serves both the layout (where each raycast target lies, for touches) and the drawing: the same
// rectangles either way, so what a touch hits never depends on whether the frame was drawn.
struct Walk {
  RenderModule& module;
  DrawContext* dc;  // null: lay out only
  float scale;
  float canvasHeight;
  bool hiddenToo = false;  // a scene load's warm-up: panels shown later make their pictures and texts now
  int drawn = 0;

  // A shade whose first child is a panel with a kept picture: the shade leaves the panel's plain middle out and
  // the panel fills it blended with the shade, one pass where there were two (an objectives screen over the level).
  struct Fold {
    const GameObject* child = nullptr;
    RectF hole;
    Color under;
  };

  RectF pixels(const RectF& units) const {
    return {units.x * scale, canvasHeight - (units.y + units.h) * scale, units.w * scale, units.h * scale};
  }

  static UIGraphic* onlyGraphic(GameObject& o) {
    UIGraphic* found = nullptr;
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (c->type().isA(typeOf<UIButton>())) return nullptr;
      if (!c->type().isA(typeOf<UIGraphic>())) continue;
      if (found) return nullptr;
      found = static_cast<UIGraphic*>(c.get());
    }
    return found;
  }

  bool findFold(GameObject& o, const RectF& units, const RectF& px, Color tint, Fold& out) {
    if (hiddenToo || !dc || !dc->canvas.compositesSoft()) return false;
    UIGraphic* g = onlyGraphic(o);
    if (!g || !g->type().isA(typeOf<UIImage>())) return false;
    Color shade;
    if (!static_cast<UIImage*>(g)->flatBackdrop(UIDrawContext{*dc, px, scale, tint}, shade)) return false;
    GameObject* first = nullptr;
    for (GameObject* ch : o.children())
      if (ch->activeInHierarchy() && !ch->pendingDestroy()) {
        first = ch;
        break;
      }
    if (!first) return false;
    UIGraphic* p = onlyGraphic(*first);
    if (!p || !p->type().isA(typeOf<UIImage>())) return false;
    RectF mid;
    if (!static_cast<UIImage*>(p)->keptMiddle(UIDrawContext{*dc, pixels(uiChildRect(*first, units)), scale, tint}, mid))
      return false;
    if (mid.x < px.x || mid.y < px.y || mid.right() > px.right() || mid.bottom() > px.bottom()) return false;
    out = {first, mid, shade};
    return true;
  }

  void visit(GameObject& o, const RectF& given, Color tint, const Fold* folded = nullptr) {
    if ((!hiddenToo && !o.activeInHierarchy()) || o.pendingDestroy()) return;
    RectF units = given;
    if (dc)
      if (const UIButton* b = o.get<UIButton>(); b && b->enabled()) {
        tint = tinted(tint, b->stateTint());
        // Drawn pressed in; touches keep the laid-out rectangle, so a finger near the edge stays on the button.
        if (b->held() && b->interactable && b->pressedScale > 0 && b->pressedScale != 1) {
          const float k = b->pressedScale;
          units = {units.x + units.w * (1 - k) * 0.5f, units.y + units.h * (1 - k) * 0.5f, units.w * k, units.h * k};
        }
      }
    const RectF px = pixels(units);
    Fold fold;
    const bool folds = findFold(o, units, px, tint, fold);
    for (const auto& c : o.components()) {
      if ((!hiddenToo && !c->enabled()) || !c->type().isA(typeOf<UIGraphic>())) continue;
      auto* g = static_cast<UIGraphic*>(c.get());
      if (dc) {
        UIDrawContext ctx{*dc, px, scale, tint};
        if (folds) ctx.hole = fold.hole;
        if (folded) ctx.under = folded->under;
        g->drawUI(ctx);
        ++drawn;
      } else if (g->raycastTarget) {
        module.recordUiHit(o, px);
      }
    }
    for (GameObject* ch : o.children()) visit(*ch, uiChildRect(*ch, units), tint, folds && ch == fold.child ? &fold : nullptr);
  }
};

void collectRoots(Engine& engine, std::vector<UICanvas*>& canvases) {
  // Top-level canvases only: a canvas inside another is laid out as part of it.
  canvases.clear();
  for (Component* comp : engine.world().enabledFirstOf(typeOf<UICanvas>())) {
    auto* c = static_cast<UICanvas*>(comp);
    bool nested = false;
    for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent()) nested = p->get<UICanvas>() != nullptr;
    if (!nested) canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const UICanvas* a, const UICanvas* b) { return a->sortingOrder < b->sortingOrder; });
}

int walkAll(RenderModule& module, DrawContext* dc, int w, int h, const std::vector<UICanvas*>& canvases,
            bool hiddenToo = false) {
  int drawn = 0;
  for (UICanvas* c : canvases) {
    const float s = c->scaleFactor(w, h);
    Walk walk{module, dc, s, float(h), hiddenToo};
    walk.visit(c->gameObject(), {0, 0, float(w) / s, float(h) / s}, {1, 1, 1, 1});
    drawn += walk.drawn;
  }
  return drawn;
}

}  // namespace

void layoutUiPass(RenderModule& module, Engine& engine, int w, int h, std::vector<UICanvas*>& canvases) {
  collectRoots(engine, canvases);
  walkAll(module, nullptr, w, h, canvases);
}

int drawUiPass(RenderModule& module, DrawContext& dc, std::vector<UICanvas*>& canvases, bool hiddenToo) {
  collectRoots(dc.engine, canvases);
  dc.canvas.setTransform(Affine2::identity());
  return walkAll(module, &dc, dc.canvas.width(), dc.canvas.height(), canvases, hiddenToo);
}

}  // namespace ke
