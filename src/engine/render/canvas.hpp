#pragma once
// The drawing surface of the game: vector shapes, glows and textured quads on an SDL_Renderer.
// Geometry is accumulated into one vertex buffer and submitted once per texture or blend change.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/affine.hpp"
#include "engine/render/soft_image.hpp"

namespace ke {

enum class BlendMode : uint8_t { None, Alpha, Add, Multiply };

// 0xRRGGBB to a colour.
constexpr Color hexColor(uint32_t rgb, float alpha = 1.0f) {
  return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, alpha};
}
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
SDL_Color toSdlColor(Color c);

// An offscreen texture the canvas can draw into and then draw onward (full-screen passes).
class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(SDL_Renderer* renderer, int w, int h);
  RenderTarget(RenderTarget&& o) noexcept { *this = std::move(o); }
  RenderTarget& operator=(RenderTarget&& o) noexcept;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget();
  bool valid() const { return tex_ != nullptr; }
  SDL_Texture* texture() const { return tex_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  SDL_Texture* tex_ = nullptr;
  int w_ = 0, h_ = 0;
};

// Placement of a texture: the pivot (fraction of the size) sits at `position`; rotation in radians.
struct SpriteDraw {
  Vec2 position;
  float rotation = 0;
  Vec2 size{0, 0};  // in canvas units; 0 means the texture's pixel size
  Vec2 scale{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  Color color{1, 1, 1, 1};
  RectF uv{0, 0, 1, 1};  // source rectangle as fractions of the texture
  bool flipX = false, flipY = false;
};

class Canvas {
 public:
  struct WindowOptions {
    bool accelerated = true;
    bool vsync = true;
    bool batching = true;
  };
  struct Stats {
    int submits = 0;
    int triangles = 0;
  };

  // For a window: an accelerated or the software renderer.
  static std::unique_ptr<Canvas> createForWindow(SDL_Window* window, const WindowOptions& opts, std::string* error);
  // Headless: the software renderer on a surface of w x h; needs no window and no video driver.
  static std::unique_ptr<Canvas> createHeadless(int w, int h, std::string* error);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  bool isHeadless() const { return surface_ != nullptr; }
  // The software renderer: blending costs per pixel, so scaled and colour-modulated copies are worth avoiding.
  bool software() const { return software_; }
  // While warming (an unseen frame drawn during a scene load), caches make their copies at once, not after a few
  // frames of the same picture.
  // The disc a changing large glow is stretched from is made then too (a quarter million pixels).
  void setWarming(bool on);
  bool warming() const { return warming_; }
  // Whether the view is zooming this frame (its scale differs from the last frame's): a large glow then keeps being
  // stretched from one disc, as its size will not hold.
  void setZooming(bool on) { zooming_ = on; }
  // Caches that make a large copy take turns: true for the first asker of each frame, so a frame makes one at most.
  bool takeCopyTurn() {
    if (warming_) return true;
    if (copyTurnFrame_ == frame_ + 1) return false;
    copyTurnFrame_ = frame_ + 1;
    return true;
  }
  // Pictures made in tiles (PictureCache) share a budget of pixels a frame for what can wait (a zoom's rest, tiles
  // about to scroll into view): true while it lasts, and always for the first asker of a frame. Tiles needed on
  // screen at once are made anyway and spend it.
  static constexpr int kPictureBudget = 6 * 256 * 256;
  bool takePictureBudget(int pixels) {
    if (warming_) return true;
    if (budgetFrame_ != frame_ + 1) budgetFrame_ = frame_ + 1, budgetUsed_ = 0;
    if (budgetUsed_ > 0 && budgetUsed_ + pixels > kPictureBudget) return false;
    budgetUsed_ += pixels;
    return true;
  }
  void spendPictureBudget(int pixels) {
    if (budgetFrame_ != frame_ + 1) budgetFrame_ = frame_ + 1, budgetUsed_ = 0;
    budgetUsed_ += pixels;
  }
  // Picture pixels made in the frame last presented (for tests).
  int pictureBudgetSpent() const { return budgetFrame_ == frame_ ? budgetUsed_ : 0; }
  std::string rendererName() const;
  // Size of the current output (the bound render target, or the screen; with a letterbox, the picture inside it).
  int width() const;
  int height() const;
  // Draws the screen's picture at this aspect (16:9), as large as the output allows, centred with bars where the
  // output's shape differs; 0 x 0 draws over the whole output. Call again when the output's size changes.
  void letterbox(int aspectW, int aspectH);

  // Every coordinate given to the drawing calls goes through this transform (a camera, a UI scale).
  void setTransform(const Affine2& t) { xf_ = t; }
  const Affine2& transform() const { return xf_; }
  void setBlend(BlendMode m) { blend_ = m; }
  BlendMode blend() const { return blend_; }
  // Width in output pixels of the soft edge added to shapes (0 turns anti-aliasing off).
  void setFeather(float px) { featherPx_ = px; }
  float feather() const { return featherPx_; }

  void clear(Color c);
  // On a GPU the screen's clear waits for the first thing drawn: when that is an opaque, unblended picture
  // over the whole output (a first backdrop layer), skipClear() leaves the clear out, a screenful of writes a
  // software GL would spend for nothing. `covered`: the picture's rectangle in output pixels.
  void skipClear(const RectF& covered);
  void present();
  // Submit the pending batch to the renderer.
  void flush();

  // Filled shapes. Widths and radii are in canvas units (scaled by the transform).
  void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col);
  void fillRect(const RectF& r, Color col);
  void fillConvex(std::span<const Vec2> pts, Color col);
  void fillPolygon(std::span<const Vec2> pts, Color col);  // concave too, triangulated here
  // Indices already triangulated (e.g. cached at load time).
  void fillIndexed(std::span<const Vec2> pts, std::span<const int> indices, Color col, bool featherEdge = true);
  void fillCircle(Vec2 c, float r, Color col);
  void fillRing(Vec2 c, float rInner, float rOuter, Color col, float startRad = 0, float endRad = 6.28318531f);
  void fillRoundedRect(const RectF& r, float radius, Color col);

  // Gradients: colour interpolated along from->to (linear) or from centre to rim (radial).
  void fillPolygonGradient(std::span<const Vec2> pts, Vec2 from, Color a, Vec2 to, Color b);
  void fillRectGradient(const RectF& r, Color a, Color b, bool vertical);
  void fillRadialGradient(Vec2 c, float r, Color inner, Color outer);

  // Outlines: thick lines built from quads with mitred joins.
  void strokePolyline(std::span<const Vec2> pts, float width, Color col, bool closed = false);
  void strokePolygon(std::span<const Vec2> pts, float width, Color col) { strokePolyline(pts, width, col, true); }
  void strokeLine(Vec2 a, Vec2 b, float width, Color col);
  void strokeCircle(Vec2 c, float r, float width, Color col);
  void strokeRoundedRect(const RectF& r, float radius, float width, Color col);

  // Additive soft light: a glow disc of the given radius.
  void glow(Vec2 c, float radius, Color col);
  // How far from its centre (output pixels) a glow of this radius and colour lights anything in the merged batch,
  // where glow() stops drawing it; 0 when it shows nothing there or batches are not merged.
  float glowReachPx(float radiusPx, Color col) const;
  // Headless: makes now the glow discs of every diameter (output pixels) in [minDiameter, maxDiameter] that
  // glow() would make on first sight, up to the sizes kept for good (a scene load warms what its particles use).
  void warmGlows(float minDiameter, float maxDiameter);

  // Textured quads.
  void drawTexture(SDL_Texture* tex, const SpriteDraw& d);
  void drawTextureRect(SDL_Texture* tex, const RectF& dst, Color tint = {1, 1, 1, 1}, const RectF* uv = nullptr);
  // Repeats the texture over dst; tile is the size of one repeat, offset shifts the pattern in tile units.
  // `occupied` (texture fractions, see TextureCache::occupied) limits each repeat to the parts that show.
  // `soft`: the texture's pixels, for the headless canvas to copy them itself (see blit).
  void drawTiled(SDL_Texture* tex, const RectF& dst, Vec2 tile, Vec2 offset, Color tint = {1, 1, 1, 1},
                 const std::vector<RectF>* occupied = nullptr, const SoftImage* soft = nullptr);
  // Where drawTiled's whole-pixel repeats of `size` pixels start along one axis: the first at or before `lo` (the
  // rectangle's rounded edge), counted so the repeat at `centre` (the output's middle) lies where the exact tile
  // of `exact` pixels, from `from` shifted by the offset `off` in tiles, puts it.
  static int repeatStart(float from, float off, float exact, int size, float centre, int lo);
  // One texture rectangle copied (pixels; stretched when the sizes differ), outside the batch, in the current blend
  // mode. Given the texture's pixels, the headless canvas writes them onto its surface itself (several times faster
  // than SDL), and then the texture may be null.
  void blit(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, const SoftImage* soft = nullptr);
  // Whether blit() with pixels given composites them itself right now (headless, onto the screen surface).
  // Not inside a letterbox smaller than the surface: SDL moves that picture, the canvas's own copies would not follow.
  bool compositesSoft() const {
    return surface_ && !target_ && !softPixels_ && softCopies_ && (boxW_ == 0 || (boxW_ == surface_->w && boxH_ == surface_->h));
  }
  // A picture upright on dst (output pixels), blended in the current mode and tinted, copied by the canvas itself
  // (compositesSoft() must hold): unscaled when dst rounds to the picture's size, else by nearest sampling. Off
  // the output it costs nothing. `tex` is the same picture as a texture, named in a recording.
  void copySoft(SDL_Texture* tex, const SoftImage& img, const RectF& dst, Color tint);
  // The part `src` of such a picture, unscaled, its top left corner at `at` (rounded as copySoft rounds).
  void copySoftPart(SDL_Texture* tex, const SoftImage& img, const SDL_Rect& src, Vec2 at, Color tint);
  // The screen's picture so far copied into `pixels`, for `into` (a target of the screen's size) to stand for
  // in full-screen passes (see setSoftTwin): headless, the world is drawn onto the screen itself (where the canvas
  // composites) and handed on this way. False (nothing copied) when not headless on the screen.
  bool grabScreen(RenderTarget& into, SoftImage& pixels);
  // While set, drawTextureRect of `tex` upright on the screen is composited from these pixels by the canvas
  // (a full-screen pass's copies); null forgets it.
  // The texture itself is brought up to date only when SDL is about to draw it.
  void setSoftTwin(SDL_Texture* tex, const SoftImage* pixels) {
    twinTex_ = pixels ? tex : nullptr;
    twin_ = pixels;
    twinStale_ = pixels != nullptr;
  }
  // Whether the screen holds only the colour it was last cleared to (nothing drawn on it since), and which: a first
  // layer over it may then be copied already blended onto that colour.
  bool screenPlain(SDL_Color& colour) const {
    if (target_ || softPixels_ || plainAt_ != submitsEver_ || !idx_.empty()) return false;
    colour = plainColour_;
    return true;
  }
  // Off: every copy goes through SDL (the benchmark compares both; tests check they agree).
  void setSoftCopies(bool on) { softCopies_ = on; }
  // On a GPU renderer (not the software one): plain shapes and glows share one batch, drawn from one texture of
  // premultiplied glow discs and a white patch with premultiplied blending, so that alpha and additive pieces
  // follow each other in one submit, in draw order. On by default where the renderer supports it.
  void setMergedBatches(bool on);
  bool mergesBatches() const { return merge_; }
  // On a GPU renderer triangles wholly off the output are left out of each submit (a wall or a rail running on
  // past the screen). Off: every triangle goes to the renderer (tests check both draw the same).
  void setCulling(bool on) { cull_ = on; }
  // With merged batches the atlas is a render target with room for pictures (the shape cache's, on a GPU): they
  // are drawn from it premultiplied (drawGeometry of atlasTexture() with texture coordinates into it) in the
  // same batch as plain shapes and glows. Null when batches are not merged.
  SDL_Texture* atlasTexture() const { return merge_ ? atlasTarget_.texture() : nullptr; }
  static constexpr int kAtlasSize = 2048;  // its side in pixels
  // A free px x px square of the atlas (false when it is full); forgetAtlasPictures frees every square.
  bool reserveAtlas(int px, SDL_Rect& out) { return reserveAtlas(px, px, out); }
  bool reserveAtlas(int w, int h, SDL_Rect& out);  // a w x h rectangle
  void forgetAtlasPictures();
  // Drawing goes into the atlas square (cleared first, nothing drawn outside it) until endAtlasPicture.
  void beginAtlasPicture(const SDL_Rect& square);
  void endAtlasPicture();
  // Raw triangles in canvas units (transformed), optionally textured.
  void drawGeometry(SDL_Texture* tex, std::span<const SDL_Vertex> verts, std::span<const int> indices);

  // Render targets: draw into an offscreen texture, then draw it onward with an effect.
  RenderTarget makeTarget(int w, int h) { return RenderTarget(renderer_, w, h); }
  void setTarget(RenderTarget* target);
  RenderTarget* target() const { return target_; }
  // Drawing goes into a target or a picture's pixels rather than onto the screen.
  bool paintingOffscreen() const { return target_ || softPixels_; }
  // Pictures made on the CPU: while set, untextured triangles are filled into these pixels (w x h, ARGB8888,
  // row-major) by our own rasteriser instead of the renderer. Anything else drawn meanwhile (a texture, a copy)
  // is not drawn and marks the picture as missed: its maker draws it through a render target instead.
  // `ox, oy`: the pixels are the window at (ox, oy) of a larger picture the drawing is placed in (a tile of it).
  void setSoftTarget(std::vector<uint32_t>* pixels, int w, int h, int ox = 0, int oy = 0);
  bool softTargetMissed() const { return softMissed_; }

  // Pixels of the current output as ARGB8888, row-major.
  bool readPixels(std::vector<uint32_t>& out, int& w, int& h);
  uint32_t readPixel(int x, int y);
  bool savePng(const std::string& path, std::string* error = nullptr);

  // Every submit as made (for the benchmark's raw SDL replay); null stops recording.
  struct Submit {
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    enum class Kind : uint8_t { Geometry, Clear, Target, Copy } kind = Kind::Geometry;
    SDL_Color clearColor{0, 0, 0, 0};  // Clear; Copy: the texture's colour and alpha modulation
    SDL_Texture* target = nullptr;     // Target: the texture drawn into from now on (null: the screen)
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    SDL_Rect src{}, dst{};  // Copy
  };
  // Textures only the replay needs (the canvas copies those pictures itself) are made when recording stops, so
  // the frame recorded costs what an unrecorded one does.
  void record(std::vector<Submit>* into);

  // Pictures made so far by the caches drawing through this canvas (still pictures, shape copies): for tests and
  // the benchmark, which look for pictures made in flight.
  uint64_t picturesMade() const { return picturesMade_; }
  uint64_t glowDiscsMade() const { return glowDiscsMade_; }  // the same for glow discs (tests look for none in flight)
  // Pixels held by the large glow discs and their lights, done or half made (tests look for what is let go).
  size_t largeGlowPixelsHeld() const;
  void notePictureMade() { ++picturesMade_; }

  SDL_Texture* glowTexture() const { return glowTex_; }
  const Stats& stats() const { return stats_; }
  void resetStats() { stats_ = {}; }
  // Segments for a circle of radius r canvas units under the current transform.
  int circleSegments(float r) const;

 private:
  Canvas() = default;
  bool init(std::string* error);
  void use(SDL_Texture* tex, BlendMode mode);
  // Hands the batch's triangles [firstIndex, endIndex) to the renderer with this blend mode.
  void submit(SDL_BlendMode m, size_t firstIndex, size_t endIndex);
  int vertex(Vec2 screen, SDL_Color c, Vec2 uv = {0, 0});
  void tri(int a, int b, int c);
  void quad(int a, int b, int c, int d) { tri(a, b, c); tri(a, c, d); }
  // Fills screen-space points already triangulated, with an optional soft outer edge.
  void fillScreen(std::span<const Vec2> scr, std::span<const int> indices, const SDL_Color* perVertex, SDL_Color flat,
                  bool featherEdge);
  // Screen-space mitre offsets (unit normals scaled by mitre length) for a polyline.
  void computeMitres(std::span<const Vec2> scr, bool closed);
  void circlePoints(Vec2 c, float r, float a0, float a1, int n, std::vector<Vec2>& out) const;
  void roundedRectPoints(const RectF& r, float radius, std::vector<Vec2>& out) const;
  void transformAll(std::span<const Vec2> pts);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless only
  int boxW_ = 0, boxH_ = 0;          // the letterboxed picture's size, 0 when none
  SDL_Texture* glowTex_ = nullptr;  // 128 px, linear: large glows
  // Smaller copies drawn near their own size with nearest sampling: much cheaper on the software renderer.
  static constexpr int kGlowSizes[6] = {16, 24, 32, 48, 64, 96};
  // Merged batches: glows up to this radius (output pixels) are squares, larger ones fans (see glow).
  static constexpr float kSquareGlowPx = 96.0f;
  SDL_Texture* glowSmall_[6] = {};
  SDL_Texture* makeGlow(int n, bool linear, SDL_Color tint = {255, 255, 255, 255}, SoftImage* soft = nullptr);
  // Glows larger than the disc texture, on the software renderer: a copy at their drawn size with the colour baked
  // in, so they are blitted unscaled and unmodulated. Null until the same glow was asked for on a few frames.
  SDL_Texture* bakedGlow(float diameter, SDL_Color tint);
  struct BakedGlow {
    int size;
    uint32_t rgba;
    SDL_Texture* tex;
    uint64_t lastUsed;
    int streak;
    SoftImage soft;
  };
  static constexpr uint64_t kBakedGlowFrames = 120;
  std::vector<BakedGlow> bakedGlows_;
  // Headless: white glow discs the canvas composites itself, tinted as they are copied (so a fading glow needs no
  // new copy). One per whole-pixel diameter up to kGlowSize, past that in the baked glows' 3% steps.
  struct SoftGlow {
    SoftImage soft;
    SDL_Texture* tex = nullptr;  // made only for a recording (the raw replay needs a texture)
    uint64_t lastUsed = 0;
    // The light of a tint asked for on two frames running, baked (a steady hazard's glow): a plain add a pixel.
    struct Lit {
      uint32_t rgba;
      uint64_t lastUsed;
      int streak;
      SoftImage light;
      std::vector<uint32_t> baking;  // a large light being baked, rows [0, bakedRows) done
      int bakedRows;
    };
    std::vector<Lit> lit;
    uint64_t askedAt = 0;  // the last frame that asked for this size, and how many frames running did
    int held = 0;
    std::vector<uint32_t> making;  // a large disc being made: its upper rows [0, madeRows) and their mirrors done
    int madeRows = 0;
  };
  std::vector<SoftGlow> softGlows_;  // index: diameter in pixels (up to kMaxGlowPx)
  // Large sizes are made once asked for this many frames running, a slice of rows a frame (about this many pixels
  // written); until then stretched from this disc.
  static constexpr int kGlowHeldFrames = 6;
  static constexpr int kMakeBudgetPx = 1 << 18;
  std::vector<uint32_t> whiteGlowTable_;
  const uint32_t* whiteGlowTable();
  static constexpr int kGlowBaseSize = 512;
  SoftImage glowBase_;
  static constexpr int kMaxGlowPx = 2048;
  static int softGlowSize(float diameter);
  void softGlow(Vec2 centre, float diameter, SDL_Color tint);
  uint64_t frame_ = 0;  // frames presented
  uint64_t copyTurnFrame_ = 0;
  uint64_t budgetFrame_ = 0;  // frame_ + 1 when budgetUsed_ counts this frame's picture pixels
  int budgetUsed_ = 0;
  bool warming_ = false;  // frame_ + 1 when this frame's turn was taken
  bool zooming_ = false;
  bool software_ = false;
  bool softCopies_ = true;
  RenderTarget* target_ = nullptr;
  std::vector<uint32_t>* softPixels_ = nullptr;
  int softW_ = 0, softH_ = 0, softX_ = 0, softY_ = 0;
  bool softMissed_ = false;
  uint64_t picturesMade_ = 0;
  uint64_t glowDiscsMade_ = 0;
  SDL_Texture* twinTex_ = nullptr;
  const SoftImage* twin_ = nullptr;
  bool twinStale_ = false;
  void freshen(SDL_Texture* tex) {
    if (tex == twinTex_ && twinStale_) {
      SDL_UpdateTexture(tex, nullptr, twin_->px.data(), twin_->w * 4);
      twinStale_ = false;
    }
  }
  bool twinCopy(SDL_Texture* tex, const RectF& dst, Color tint, const RectF& uv);

  // The merged batch (see setMergedBatches): the atlas, where each glow disc lies in it, and the white patch.
  RenderTarget atlasTarget_;
  SDL_Texture* atlas_ = nullptr;  // atlasTarget_'s texture
  static constexpr int kAtlasPicturesFrom = 264;  // rows above hold the glow discs and the white patch
  int shelfX_ = 0, shelfY_ = kAtlasPicturesFrom, shelfH_ = 0;
  RenderTarget* beforeAtlas_ = nullptr;
  SDL_BlendMode premultiplied_ = SDL_BLENDMODE_INVALID;
  RectF atlasGlow_[7];  // glowTex_, then glowSmall_[0..5]
  Vec2 atlasWhite_;
  bool merge_ = false;
  bool cull_ = true;
  void cullOffOutput();
  bool makeAtlas();
  int atlasSlot(SDL_Texture* tex, BlendMode mode) const;  // -2: not merged; -1: untextured; else a glow's slot
  // Vertices from segFrom_ on were made for segSlot_ (untextured or a glow disc) in segMode_: moved into the atlas
  // and premultiplied when the next piece starts or the batch goes.
  size_t segFrom_ = 0;
  int segSlot_ = -2;
  BlendMode segMode_ = BlendMode::Alpha;
  void mergeSegment();
  // Line profiles in the atlas (see makeAtlas): merged strokes up to this many half pixels wide take theirs.
  static constexpr int kStrokeRows = 64, kStrokeX = 140, kStrokeY = 12;
  void strokeProfiled(size_t n, bool closed, float hw, SDL_Color col);

  Affine2 xf_;
  BlendMode blend_ = BlendMode::Alpha;
  float featherPx_ = 1.0f;

  // Current batch.
  SDL_Texture* batchTex_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;

  // Scratch buffers, reused so drawing does not allocate once warmed up.
  std::vector<Vec2> scr_, shape_, mitre_;
  std::vector<int> triIdx_, triWork_;
  std::vector<SDL_Color> cols_;
  std::vector<SDL_Vertex> softVerts_;  // a batch's corners moved into a picture tile's pixels
  struct Run {
    size_t begin, end;  // indices into idx_
    uint8_t kind;  // lit by a texture, plain, plain and opaque
    float area;  // px²
  };
  std::vector<Run> runs_;
  Stats stats_;
  uint64_t submitsEver_ = 0;            // never reset, unlike stats_
  uint64_t plainAt_ = ~uint64_t(0);     // submitsEver_ when the screen was cleared
  SDL_Color plainColour_{0, 0, 0, 0};
  void countCopy(SDL_Texture* tex, SDL_Color mod, const SDL_Rect& src, const SDL_Rect& out);
  void countSubmit() {
    ++stats_.submits;
    ++submitsEver_;
  }
  std::vector<Submit>* record_ = nullptr;
  std::vector<std::pair<size_t, int>> recordGlows_;  // (submit, disc size) still wanting their texture
  // Merged batches: a large faint glow (a nebula) is sampled nearest from a finer disc of its own, not linearly
  // from the atlas: a software GL fills such a pixel at about 60 % of the cost, and at this faintness a texel step
  // is under a level. Made on first use.
  static constexpr int kFaintGlowPx = 256;
  static constexpr int kFaintBrightest = 48;  // premultiplied, the brightest channel at the centre
  SDL_Texture* faintGlowTex_ = nullptr;
  void faintGlow(Vec2 centre, float radius, float reach, SDL_Color tint);
  // A glow as a sixteen-sided fan round `centre` reaching `reach` of `radius`, on the texture in use (a disc filling it).
  void glowFan(Vec2 centre, float radius, float reach, SDL_Color tint);
  // The screen's clear not yet given to SDL (a GPU's screen only), and its place in a recording.
  bool clearPending_ = false;
  SDL_Color clearColour_{0, 0, 0, 0};
  size_t clearRecorded_ = ~size_t(0);
  void clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
    SDL_RenderClear(renderer_);
  }
};

}  // namespace ke
