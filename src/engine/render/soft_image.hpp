#pragma once
// A texture's pixels kept on the CPU, so the headless canvas can copy it onto its surface itself: SDL's software
// blitter costs about 5 ns a blended pixel, this loop a fraction of that, and rows are cut to the span that holds
// anything (a diagonal line's picture, a disc, a sparse star tile blend only what shows).
// Same arithmetic as SDL's blitters for straight alpha: colour and alpha modulated, then blended.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ke {

enum class BlendMode : uint8_t;

struct SoftImage {
  int w = 0, h = 0;
  std::vector<uint32_t> px;     // ARGB8888, straight alpha, row-major
  std::vector<uint32_t> spans;  // per row: x0 | x1 << 16, the pixels that are not fully transparent ([x0, x1))
  std::vector<uint32_t> lit;    // the same for light: pixels neither transparent nor black (additive drawing)
  // For a sparse picture (a grid's lines, a star tile), the runs of each row that hold anything, so blending skips
  // the clear stretches between them too: row y's runs are runs[runAt[y] .. runAt[y + 1]), each x0 | x1 << 16.
  // Empty unless findRuns made them.
  std::vector<uint32_t> runs, runAt;

  void assign(const uint32_t* pixels, int width, int height);
  void assign(std::vector<uint32_t>&& pixels, int width, int height);
  // Rows of `pitch` bytes copied in, reusing the storage (a whole screen every frame allocates nothing).
  void assignRows(const void* pixels, int pitch, int width, int height);
  bool empty() const { return w <= 0 || h <= 0; }
  // Rows [y0, y1) of px written anew: their spans worked out again (spans and lit sized to h first).
  void measureRows(int y0, int y1);
  // Finds the runs, joining those fewer than `gap` pixels apart; none are kept when they would save little
  // (more than half the picture holds something).
  void findRuns(int gap = 8);
};

// Copies src (pixels of img) unscaled onto dst's rectangle of the same size on a 32-bit ARGB surface, cut to the
// surface, blended as `mode` with the colour and alpha modulation `mod`. The surface must not be locked.
void compositeSoft(SDL_Surface* surface, const SoftImage& img, SDL_Rect src, SDL_Rect dst, BlendMode mode,
                   SDL_Color mod);

// The picture repeated over the surface, unscaled, one repeat's top left corner at (originX, originY), drawn inside
// `clip` (cut to the surface) as compositeSoft draws each repeat: a whole backdrop in one pass of its rows.
void compositeTiled(SDL_Surface* surface, const SoftImage& img, int originX, int originY, SDL_Rect clip, BlendMode mode,
                    SDL_Color mod);

// The same, scaled: the source rectangle (texels, fractional) stretched over dst by nearest sampling.
void compositeSoftScaled(SDL_Surface* surface, const SoftImage& img, float sx, float sy, float sw, float sh,
                         SDL_Rect dst, BlendMode mode, SDL_Color mod);

// The picture repeated over the surface and stretched: output pixel (x, y) shows texel
// ((x + 0.5 - originX) / scaleX, (y + 0.5 - originY) / scaleY), wrapped into the picture, by nearest sampling, inside
// `clip` (cut to the surface), blended as compositeSoft blends: a zoomed backdrop in one pass of its rows, each row
// cut to what it holds.
void compositeTiledScaled(SDL_Surface* surface, const SoftImage& img, float originX, float originY, float scaleX,
                          float scaleY, SDL_Rect clip, BlendMode mode, SDL_Color mod);

// Light: img's alpha (its colour is taken as white) times `tint` added onto the surface at dst (the image's size),
// cut to the surface. The same pixels as compositeSoft(..., BlendMode::Add, tint) of a white picture, through a
// table of the 256 alphas: a glow costs a saturating add a pixel.
void compositeLight(SDL_Surface* surface, const SoftImage& img, int dstX, int dstY, SDL_Color tint);

// The same stretched over dst, sampled as compositeSoftScaled samples the whole picture: the same pixels as
// compositeSoftScaled(..., BlendMode::Add, tint) of a white picture (a glow changing size).
void compositeLightScaled(SDL_Surface* surface, const SoftImage& img, SDL_Rect dst, SDL_Color tint);

// The table compositeLight adds through, as a picture: each pixel the light img's alpha gives under `tint` (opaque
// where it adds anything, clear elsewhere, so the row spans cut to the light itself).
void bakeLight(const SoftImage& img, SDL_Color tint, SoftImage& out);
// The same a few rows at a time, in order: rows [y0, y1) of img baked into px (grown to hold them).
// Once every row is in, out.assign(std::move(px), img.w, img.h) is what bakeLight makes.
void bakeLightRows(const SoftImage& img, SDL_Color tint, std::vector<uint32_t>& px, int y0, int y1);
// Adds a picture made by bakeLight onto the surface at dst, cut to the surface: the same pixels as compositeLight
// with that tint, for a saturating add a pixel.
void compositeBakedLight(SDL_Surface* surface, const SoftImage& light, int dstX, int dstY);

// Untextured triangles (indices into verts, colours interpolated across each) blended onto the surface as `mode`
// (None, Alpha or Add), cut to the surface, placed as SDL's software renderer places them (corners on whole
// pixels, a pixel covered when its centre is inside; an edge two triangles share covers each pixel once).
void compositeTriangles(SDL_Surface* surface, const SDL_Vertex* verts, const int* indices, int count, BlendMode mode);

// A rectangle of one colour (straight alpha) blended or written onto the surface.
void compositeFill(SDL_Surface* surface, SDL_Rect dst, SDL_Color color, BlendMode mode);

}  // namespace ke
