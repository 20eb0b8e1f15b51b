#include "engine/render/tiled_sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/texture_cache.hpp"

namespace ke {

namespace {

bool recipeFor(const std::string& name, int seed, float density, TextureRecipe& r) {
  using K = TextureRecipe::Kind;
  const uint32_t s = uint32_t(seed);
  if (name == "stars") r = {K::StarField, 256, density > 0 ? density : 5, 0, s};
  else if (name == "grid") r = {K::Grid, 128, density > 0 ? density : 2, 1.2f, s};
  else if (name == "noise") r = {K::Noise, 256, density > 0 ? density : 4, 1.4f, s};
  else if (name == "stripes") r = {K::Stripes, 128, density > 0 ? density : 4, 0.35f, s};
  else if (name == "dots") r = {K::StarField, 128, density > 0 ? density : 12, 0, s};
  else return false;
  return true;
}

const Symbol kMainTex = intern("_MainTex");

}  // namespace

TextureRecipe TiledSprite::sized(int px) const {
  TextureRecipe r = base_;
  // Densities are per 100x100 pixels of the recipe's own size: keep the look when the size changes.
  if (r.kind == TextureRecipe::Kind::StarField) r.param *= float(r.size * r.size) / float(px * px);
  r.size = px;
  return r;
}

void TiledSprite::draw(DrawContext& ctx) {
  if (color.a <= 0 || tile.x <= 0 || tile.y <= 0) return;
  const GameObject& o = gameObject();
  const Vec3 sc0 = o.lossyScale();
  Canvas& c = ctx.canvas;
  if (texture != texFor_ || seed != seedFor_ || density != densityFor_) {
    texFor_ = texture;
    seedFor_ = seed;
    densityFor_ = density;
    known_ = recipeFor(texture, seed, density, base_);
    made_ = 0;
    pending_ = 0;
    if (!known_ && !warned_) {
      warned_ = true;
      ctx.engine.log().warn("TiledSprite on " + gameObject().path() + ": no texture \"" + texture + "\"");
    }
  }
  if (!known_) return;
  // The recipe is made at one tile's size on screen, in whole pixels: the tiles are then copied unscaled, several
  // times faster than scaled on the software renderer.
  const float tilePx = tile.x * std::fabs(sc0.x) * ctx.pixelsPerUnit / std::max(material.textureScale(kMainTex).x, 1e-3f);
  const int want = std::clamp(int(std::lround(tilePx)), 32, 1536);
  tex_ = made_ > 0 ? ctx.textures.find(sized(made_)) : nullptr;
  if (!tex_) {
    // The first frame (or the cache let it go): made at once.
    made_ = want;
    pending_ = 0;
    tex_ = ctx.textures.get(sized(made_));
    if (tex_) SDL_SetTextureScaleMode(tex_, SDL_ScaleModeNearest);
  } else if (made_ != want) {
    // The view zoomed: the tiles are stretched (within a pixel: drawn at the texture's size) until a texture at
    // the new size is made, a share of it a frame. Work starts once the zoom rests, or sooner when the stretch
    // grows large, and goes on with a size begun while it still fits; at rest the size is the one a view begun
    // at that zoom would make.
    const bool steady = std::fabs(tilePx - lastTilePx_) < kSteadyPx;
    // Smooth noise stretches without showing; lines and stars thin out or thicken sooner.
    const float fits = (base_.kind == TextureRecipe::Kind::Noise ? kRemakeOffSmooth : kRemakeOff) * tilePx;
    if (steady || std::fabs(float(made_) - tilePx) > fits || c.warming()) {
      const int size = !steady && pending_ > 0 && std::fabs(float(pending_) - tilePx) <= fits ? pending_ : want;
      SDL_Texture* t = c.warming() ? ctx.textures.get(sized(size)) : ctx.textures.getWithin(sized(size), toSdlColor(color));
      // The first layer is copied flattened onto the clear colour: its new size is switched to once that copy is
      // made too (a screenful made at once would stall a frame), the old one stretched meanwhile.
      if (t && flatLast_ && !c.warming() && c.compositesSoft())
        if (SDL_Texture* tt = ctx.textures.tinted(t, toSdlColor(color)); tt && ctx.textures.flattens(tt, additive))
          if (!ctx.textures.flattened(tt, flatGround_, additive, false)) t = nullptr;
      if (t) {
        ctx.textures.release(sized(made_));  // the old size: nobody else draws it, most likely
        tex_ = t;
        made_ = size;
        pending_ = 0;
        SDL_SetTextureScaleMode(tex_, SDL_ScaleModeNearest);
      } else {
        pending_ = size;
      }
    }
  }
  lastTilePx_ = tilePx;
  if (!tex_) return;
  const Vec3 p = o.position(), sc = sc0;
  const Vec2 sz{std::fabs(size.x * sc.x), std::fabs(size.y * sc.y)};
  if (!ctx.visible({p.x, p.y}, 0.5f * std::sqrt(sz.x * sz.x + sz.y * sz.y))) return;
  const Vec2 texScale = material.textureScale(kMainTex);
  const Vec2 t{tile.x / std::max(texScale.x, 1e-3f), tile.y / std::max(texScale.y, 1e-3f)};
  const BlendMode saved = c.blend();
  c.setBlend(additive ? BlendMode::Add : BlendMode::Alpha);
  // On the software renderer the colour goes into a copy of the texture: blending without modulation is faster.
  SDL_Texture* drawn = tex_;
  Color tint = color;
  if (c.software())
    if (SDL_Texture* baked = ctx.textures.tinted(tex_, toSdlColor(color), c.warming())) drawn = baked, tint = {1, 1, 1, 1};
  // The first layer on a freshly cleared screen (a dense haze of noise): copied already blended or added onto the
  // clear colour, a plain copy a pixel.
  SDL_Color ground{};
  flatLast_ = false;
  if (drawn != tex_ && c.compositesSoft() && c.screenPlain(ground))
    if (SDL_Texture* flat = ctx.textures.flattened(drawn, ground, additive)) {
      drawn = flat;
      c.setBlend(BlendMode::None);
      flatLast_ = true;
      flatGround_ = ground;
    }
  // On a GPU the same first layer goes unblended too: a software GL fills such pixels without reading the screen.
  if (!c.software() && c.mergesBatches() && c.screenPlain(ground))
    if (SDL_Texture* baked = ctx.textures.tinted(tex_, toSdlColor(color), c.warming()))
      // Outside a load the flat copy is made a share a frame (a screenful at once would stall one); the layer
      // is blended meanwhile.
      if (SDL_Texture* flat = ctx.textures.flattened(baked, ground, additive, c.warming())) {
        drawn = flat;
        tint = {1, 1, 1, 1};
        c.setBlend(BlendMode::None);
      }
  c.drawTiled(drawn, {p.x - sz.x * 0.5f, p.y - sz.y * 0.5f, sz.x, sz.y}, t, material.textureOffset(kMainTex), tint,
              ctx.textures.occupied(tex_), ctx.textures.soft(drawn));
  c.setBlend(saved);
}

}  // namespace ke
