/*
 * Draws the source picture through looks::drawColourAdjust, with the scene's brightness, contrast
 * and saturation as settings.
 */
#include "camera/ColorAdjustEffect.hpp"

#include "camera/post_looks.hpp"

namespace kestrel {

void ColorAdjustEffect::apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget*) {
  looks::drawColourAdjust(canvas, src.texture(), src.width(), src.height(), brightness, contrast, saturation);
}

}  // namespace kestrel
