/*
 * Draws the source picture through looks::drawBloom, with the scene's intensity and radius as
 * settings.
 */
#include "camera/BloomEffect.hpp"

#include "camera/post_looks.hpp"

namespace kestrel {

void BloomEffect::apply(ke::Canvas& canvas, ke::RenderTarget& src, ke::RenderTarget*) {
  looks::drawBloom(canvas, src.texture(), src.width(), src.height(), intensity, radius);
}

}  // namespace kestrel
