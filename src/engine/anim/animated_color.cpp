#include "engine/anim/clip_rig.hpp"

#include "engine/game_object.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace ke {

// World drawables (sprites, lines, particles) and UI graphics (images, texts) each carry one colour.
Color* animatedColorOf(GameObject& o) {
  if (auto* r = o.get<Renderer2D>()) return &r->color;
  if (auto* g = o.get<UIGraphic>()) return &g->color;
  return nullptr;
}

}  // namespace ke
