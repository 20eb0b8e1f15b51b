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
        // Opaque over the whole output, it leaves nothing of the clear to see.
        const Affine2& xf = c.transform();
        if (xf.b == 0 && xf.c == 0) {
          const float ax0 = xf.a * (p.x - sz.x * 0.5f) + xf.tx, ax1 = xf.a * (p.x + sz.x * 0.5f) + xf.tx;
          const float ay0 = xf.d * (p.y - sz.y * 0.5f) + xf.ty, ay1 = xf.d * (p.y + sz.y * 0.5f) + xf.ty;
          c.skipClear({std::min(ax0, ax1), std::min(ay0, ay1), std::fabs(ax1 - ax0), std::fabs(ay1 - ay0)});
        }
      }
  const RectF dst{p.x - sz.x * 0.5f, p.y - sz.y * 0.5f, sz.x, sz.y};
  if (c.software() || drawn != tex_ || !additive || !drawLines(ctx, dst, t, material.textureOffset(kMainTex), tint))
    c.drawTiled(drawn, dst, t, material.textureOffset(kMainTex), tint, ctx.textures.occupied(tex_), ctx.textures.soft(drawn));
  c.setBlend(saved);
}

bool TiledSprite::drawLines(DrawContext& ctx, const RectF& dst, Vec2 tile, Vec2 offset, Color tint) {
  Canvas& c = ctx.canvas;
  const Affine2 xf = c.transform();
  if (xf.b != 0 || xf.c != 0 || xf.a == 0 || xf.d == 0) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex_, nullptr, nullptr, &tw, &th);
  // Placed exactly as Canvas::drawTiled places the repeats of an upright tile drawn at its texture's size.
  const float ax0 = xf.a * dst.x + xf.tx, ax1 = xf.a * dst.right() + xf.tx;
  const float ay0 = xf.d * dst.y + xf.ty, ay1 = xf.d * dst.bottom() + xf.ty;
  const RectF out{std::min(ax0, ax1), std::min(ay0, ay1), std::fabs(ax1 - ax0), std::fabs(ay1 - ay0)};
  const Vec2 t{std::fabs(xf.a) * tile.x, std::fabs(xf.d) * tile.y};
  const Vec2 o{xf.a < 0 ? -offset.x : offset.x, xf.d < 0 ? -offset.y : offset.y};
  if (tw <= 0 || tw != th || std::fabs(t.x - float(tw)) > 1.0f || std::fabs(t.y - float(th)) > 1.0f) return false;
  const TextureCache::LineSplit* lines = ctx.textures.lineSplit(tex_, c.width());
  if (!lines || lines->n != tw) return false;
  const int n = tw;
  const int x0 = int(std::lround(out.x)), y0 = int(std::lround(out.y));
  const int x1 = std::min(int(std::lround(out.right())), c.width()), y1 = std::min(int(std::lround(out.bottom())), c.height());
  const int sx = Canvas::repeatStart(out.x, o.x, t.x, n, 0.5f * float(c.width()), x0);
  const int sy = Canvas::repeatStart(out.y, o.y, t.y, n, 0.5f * float(c.height()), y0);
  const int rx0 = std::max(x0, 0), ry0 = std::max(y0, 0);
  if (x1 <= rx0 || y1 <= ry0) return true;
  // The pattern's origin (a repeat's top left corner) at or before the drawn area's.
  const auto before = [n](int start, int origin) { return start - (((start - origin) % n) + n) % n; };
  const int px0 = before(rx0, sx), py0 = before(ry0, sy);
  const SDL_Color col = toSdlColor(tint);
  const float sw = float(lines->w), sh = float(n + 1);
  verts_.clear();
  idx_.clear();
  auto quad = [&](int xa, int ya, int xb, int yb, float u0, float v0, float u1, float v1) {
    const int k = int(verts_.size());
    verts_.push_back({{float(xa), float(ya)}, col, {u0, v0}});
    verts_.push_back({{float(xb), float(ya)}, col, {u1, v0}});
    verts_.push_back({{float(xb), float(yb)}, col, {u1, v1}});
    verts_.push_back({{float(xa), float(yb)}, col, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3}) idx_.push_back(k + i);
  };
  // The columns' lines, the whole height, from the strip's last row.
  const float vCol = (float(n) + 0.5f) / sh;
  for (int tx = px0; tx < x1; tx += n)
    for (const auto& [a, b] : lines->cols) {
      const int xa = std::max(tx + a, rx0), xb = std::min(tx + b, x1);
      if (xb <= xa) continue;
      quad(xa, ry0, xb, y1, float(xa - tx) / sw, vCol, float(xb - tx) / sw, vCol);
    }
  // What the rows add over them, the whole width, the strip's columns starting where the area does.
  const float u0 = float(rx0 - px0) / sw, u1 = float(x1 - px0) / sw;
  for (int ty = py0; ty < y1; ty += n)
    for (const auto& [a, b] : lines->rows) {
      const int ya = std::max(ty + a, ry0), yb = std::min(ty + b, y1);
      if (yb <= ya) continue;
      quad(rx0, ya, x1, yb, u0, float(ya - ty) / sh, u1, float(yb - ty) / sh);
    }
  const Affine2 saved = c.transform();
  c.setTransform(Affine2::identity());
  c.drawGeometry(lines->strip, verts_, idx_);
  c.setTransform(saved);
  return true;
}

}  // namespace ke
