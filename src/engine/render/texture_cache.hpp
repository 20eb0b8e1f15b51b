#pragma once
// Generated textures: every picture the game needs beyond vector shapes is made from a recipe (texture_recipe.hpp).
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/affine.hpp"
#include "engine/render/soft_image.hpp"
#include "engine/render/texture_recipe.hpp"

namespace ke {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for a recipe, generated on first request.
  SDL_Texture* get(const TextureRecipe& r);
  // The texture for a recipe if it is kept, else null (nothing is made).
  SDL_Texture* find(const TextureRecipe& r);
  // The texture for a recipe made a share at a time: null until it is done, with its copy in `tint` (see tinted).
  // Every asker of a frame shares kFramePixels of work, so a zoom does not stall a frame on a large noise tile.
  // Work on a recipe not asked for in a frame is dropped.
  SDL_Texture* getWithin(const TextureRecipe& r, SDL_Color tint);
  // Called once a frame: the budget starts again, and textures not asked for (get, find, getWithin, tinted) over
  // the last kKeepFrames frames go, so sizes a zoom left behind do not pile up. A pointer is good until then:
  // ask again each frame rather than keeping it.
  void endFrame();
  // A drawer is done with a recipe's texture: it goes at the frame's end unless asked for again in this frame.
  void release(const TextureRecipe& r);
  static constexpr int64_t kFramePixels = 1 << 16;
  static constexpr uint64_t kKeepFrames = 30;
  // Where a mostly clear texture has anything to draw: rectangles in texture fractions (0..1) covering every
  // pixel that is not fully transparent. Null when it is mostly covered (drawing it whole costs less) or unknown.
  // Star fields are drawn through these: a fraction of the pixels, and exactly the same picture.
  const std::vector<RectF>* occupied(SDL_Texture* tex) const;
  // The texture with a colour baked in (as the renderer would modulate it: colour replaced, alpha scaled), so it is
  // drawn with no colour modulation, which the software renderer blends several times faster. Made once the same
  // tint was asked for three times in a row; null before that (draw `tex` tinted) and for unknown textures.
  // `now` makes it at once (a load's warm-up).
  SDL_Texture* tinted(SDL_Texture* tex, SDL_Color tint, bool now = false);
  // A tinted copy (from tinted()) already blended (`additive`: added) onto an opaque ground colour, to be copied
  // unblended as the first layer over a screen cleared to that colour: the same pixels for a plain copy a pixel.
  // Null unless the picture covers most of its square (a sparse star field costs less blended, its clear pixels
  // skipped). Made at once when `now`, else a share of rows a frame within the frame's budget: null until done
  // (a backdrop remade after a zoom switches size once its copy is ready, so no frame makes a screenful at once).
  SDL_Texture* flattened(SDL_Texture* tinted, SDL_Color ground, bool additive, bool now = true);
  // Whether flattened() makes a copy of this tinted texture (it covers most of its square).
  bool flattens(SDL_Texture* tinted, bool additive);
  // The pixels of a texture made here (a recipe, a tinted or flattened copy), for the headless canvas's own copies.
  const SoftImage* soft(SDL_Texture* tex) const;
  // A white texture whose every alpha is the larger of a column's and a row's (a grid's lines), split so that an
  // added layer of it is drawn as long quads: each run of showing columns the whole height in one quad, and what
  // the rows add above them (the alpha less the column's) as one quad per run of showing rows, the whole width.
  // A software GL sets up each triangle at about the cost of a thousand pixels: a screen of grid tiles cut to
  // their lines is some 900 triangles, drawn so about 60.
  struct LineSplit {
    // Rows [0, n): the rows' excess over the columns, repeated along `w` pixels; row n: the columns' alpha.
    SDL_Texture* strip = nullptr;
    int w = 0, n = 0;
    std::vector<std::pair<int, int>> cols, rows;  // [a, b) runs of the texture's columns and rows that show
    std::vector<int> colAlpha, rowAlpha;          // the two profiles
  };
  // Null when the texture is not such a one (or not made here, or not a recipe of lines). The strip covers at least `width` pixels onward
  // from any column of the pattern.
  const LineSplit* lineSplit(SDL_Texture* tex, int width);
  // Off: lineSplit finds none, and grids go as their tiles cut to what shows (tests check both draw the same).
  void setLineSplits(bool on) { lineSplits_ = on; }
  size_t size() const { return entries_.size(); }
  // Memory held for pictures (pixels and textures, tinted copies, unfinished work), about.
  size_t bytes() const;
  void clear();

 private:
  struct Entry {
    TextureRecipe recipe;
    SDL_Texture* tex;
    bool sparse = false;
    std::vector<RectF> occupied;
    struct Tint {
      uint32_t rgba;
      SDL_Texture* tex;
      SoftImage soft;
      int dense = -1;  // whether it covers most of its square; -1 not known yet
      bool flatAdded = false;
      uint32_t flatGround = 0;
      SDL_Texture* flat = nullptr;
      SoftImage flatSoft;
      // A flattened copy being made a share at a time: rows [0, flatRows) of flatMaking done, onto this ground.
      std::vector<uint32_t> flatMaking;
      int flatRows = 0;
      uint32_t makingGround = 0;
      bool makingAdded = false;
      SDL_Texture* makingTex = nullptr;  // its texture, rows uploaded as they are made
    };
    SoftImage soft;
    std::vector<Tint> tints;  // a few, newest last
    uint32_t askedRgba = 0;
    int asked = 0;
    // A tinted copy being made a share at a time (getWithin): rows [0, tintRows) of tintMaking done, and already in
    // tintTex.
    std::vector<uint32_t> tintMaking;
    int tintRows = 0;
    uint32_t tintRgba = 0;
    SDL_Texture* tintTex = nullptr;
    uint64_t lastUsed = 0;
    uint64_t askSeq = 0, releaseSeq = 0;  // the last ask and release, in the order of all asks
    int splits = -1;  // whether the texture splits into lines (-1: not looked at yet)
    LineSplit lines;
  };
  static void dropLines(Entry& e);
  struct Job {
    TextureMaker maker;
    uint64_t askedAt;
    SDL_Texture* tex = nullptr;  // the texture, its rows uploaded as they are made
    int uploaded = 0;
  };
  // `tex`: the texture already holding px (null: made here).
  Entry& add(const TextureRecipe& r, std::vector<uint32_t>&& px, SDL_Texture* tex = nullptr);
  SDL_Texture* bakeTint(Entry& e, uint32_t rgba);
  // Makes `rows` more rows of e's copy in rgba (every row when negative); true once it is done and kept.
  bool bakeTintRows(Entry& e, uint32_t rgba, int rows);
  void dropTintWork(Entry& e);
  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;  // a handful of recipes: a linear search is the fastest map
  std::vector<Job> jobs_;
  uint64_t frame_ = 0, asks_ = 0;
  int64_t budget_ = kFramePixels;
  bool lineSplits_ = true;
};

}  // namespace ke
