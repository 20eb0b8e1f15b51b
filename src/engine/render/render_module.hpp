#pragma once
// The render module: owns the canvas and the picture caches and draws every frame: the world through the
// current camera (drawables by sortingOrder, then scene order), the camera's full-screen passes, the screen-space
// UI on top, then overlays. Headless, it draws into a surface the size of engine.screen(); attach a window for
// window mode.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/handle.hpp"
#include "engine/module.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/sprite_library.hpp"

namespace ke {

class Camera;
class PostEffect;
class ShapeCache;
class TextCache;
class TextureCache;
class UICanvas;

class RenderModule : public Module {
 public:
  explicit RenderModule(Engine& engine);  // headless
  ~RenderModule() override;
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;

  // Draws into this window from now on (its own renderer). False, with the reason, when no renderer can be made.
  bool attachWindow(SDL_Window* window, const Canvas::WindowOptions& opts = {}, std::string* error = nullptr);
  bool windowed() const { return window_ != nullptr; }

  // Lays out the frame every frame, drawn or not: the camera that will draw it and where each UI raycast target
  // lies, so touches and camera queries never depend on drawing.
  void lateFrame() override;
  void render() override;
  // Physics bodies are drawn between their last two steps (steps come at 50 a second, frames at 60): the poses
  // around each step are noted here, for drawing only. Nothing of the simulation is touched.
  void beforeFixedStep() override;
  void fixedStep() override;
  void sceneUnloading() override;
  // Draws the new scene once, unseen, when frames are drawn: its textures, texts and shape copies are made during
  // the load rather than in its first frame (except for the first scene, whose first frame is the start-up's).
  void sceneStarted() override;

  // A PNG of the current frame: headless runs draw it now when frames are not drawn (Engine::setRendering(false));
  // a window draws it again, as its back buffer is undefined after presenting.
  bool screenshot(const std::string& path, std::string* error = nullptr);

  Canvas& canvas() { return *canvas_; }
  TextCache& text() { return *text_; }
  TextureCache& textures() { return *textures_; }
  ShapeCache& shapes() { return *shapes_; }
  SpriteLibrary& sprites() { return sprites_; }
  Camera* renderingCamera() const { return rendering_; }

  // Screen-space drawing after the UI (fades, debug marks). The canvas transform is the identity (canvas pixels).
  using Overlay = std::function<void(DrawContext&)>;
  int addOverlay(Overlay f);
  void removeOverlay(int id);

  // The topmost UI element (drawn last) under a screen point (pixels, origin bottom left) as last laid out.
  GameObject* uiTopAt(Vec2 screenPx) const;
  // Frames laid out so far (uiTopAt answers from the last one).
  int layouts() const { return layouts_; }
  // Canvas pixels per screen pixel (1 unless the window's drawable differs from engine.screen()).
  Vec2 canvasPerScreen() const;

  // Where the last drawn frame showed a body (its position and z angle in degrees), and true, when it was drawn
  // between its last two physics steps; false when it was drawn where it is.
  bool drawnPose(const GameObject& body, Vec2& position, float& degrees) const;
  // On by default; off, every body is drawn where the simulation has it.
  void setInterpolation(bool on) { interpolate_ = on; }

  // A body's place as drawn: world position and z angle (degrees).
  struct Pose {
    Vec2 p;
    float deg = 0;
    bool operator==(const Pose&) const = default;
  };

  struct Stats {
    int frames = 0;
    int drawables = 0;   // world drawables drawn last frame
    int uiElements = 0;  // UI graphics drawn last frame
    int passes = 0;      // full-screen passes run last frame
  };
  const Stats& stats() const { return stats_; }

  // Used by the UI pass: records what was drawn where, for uiTopAt.
  void recordUiHit(GameObject& o, const RectF& canvasRect);

 private:
  void makeServices();
  // The bodies the draw list hangs from: each drawable's nearest object with a Rigidbody2D (null: none).
  void findBodies(Camera* cam);
  // Each tracked body's drawn pose for this frame, as a correction to its placement (identity: none).
  void interpolatePoses();
  RectF viewOf(const Affine2& worldToCanvas) const;
  // During a scene load: every drawable makes its cached pictures, wherever it stands.
  void warmPictures();
  // `warm`: the unseen frame of a scene load: not counted, no full-screen passes, no overlays.
  void renderFrame(bool presentAfter, bool warm = false);
  // The size the next frame is drawn at: the engine's screen headless, the window's drawable otherwise.
  void outputSize(int& w, int& h) const;
  DrawContext context(const Camera* cam);

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<ShapeCache> shapes_;
  SpriteLibrary sprites_;
  RenderTarget targets_[2];
  SoftImage grabbed_;  // headless: the world's picture handed to the full-screen passes
  Camera* rendering_ = nullptr;
  std::vector<Renderer2D*> drawList_;
  struct Track {
    ObjRef obj;
    bool seen = false;         // under a drawable of the last drawn frame
    RectF view;                // the world rectangle that lands on screen through fix
    Pose pre, prev, cur;       // before this step; the last step's start and end
    int64_t stepped = -1;      // fixed step count when cur was noted; -1: no step seen yet
    bool havePre = false;
    bool drawn = false;        // this frame draws it between prev and cur
    Pose shown;
    Affine2 fix;               // shown placement times the inverse of the real one
  };
  std::unordered_map<uint64_t, Track> tracks_;  // by object id: bodies under drawables and the camera's
  std::vector<Track*> bodyOf_;                  // per drawList_ entry (null: not under a moving body)
  bool interpolate_ = true;
  std::vector<PostEffect*> effects_;
  std::vector<UICanvas*> uiRoots_;
  std::vector<std::pair<int, Overlay>> overlays_;
  int nextOverlay_ = 1;
  struct Hit {
    ObjRef obj;
    RectF rect;  // canvas pixels
  };
  std::vector<Hit> hits_, building_;
  Stats stats_;
  int layouts_ = 0;
  float drawnSize_ = 0;  // the rendering camera's size in the last frame drawn
  int scenesStarted_ = 0;
  int drawnAtLayout_ = -1;  // layouts_ when the canvas last drew a frame
};

}  // namespace ke
