/*
 * Draws the source picture through looks::drawGlow, with the scene's strength and tint as
 * settings.
 */
#include "camera/GlowEffect.hpp"

#include "camera/post_looks.hpp"

namespace kestrel {

void GlowEffect::apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget*) {
  looks::drawGlow(canvas, src.texture(), src.width(), src.height(), strength, color);
}

}  // namespace kestrel
