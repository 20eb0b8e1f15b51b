#include "engine/render/render_module.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/render/shape_cache.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/ui_pass.hpp"

namespace ke {

RenderModule::RenderModule(Engine& engine) : engine_(engine), sprites_(SpriteLibrary::withBuiltins()) {
  std::string err;
  const Screen& s = engine_.screen();
  canvas_ = Canvas::createHeadless(std::max(1, s.width), std::max(1, s.height), &err);
  if (!canvas_) engine_.log().error("render: " + err);
  makeServices();
}

RenderModule::~RenderModule() {
  // Textures belong to the renderer: the caches go before the canvas.
  targets_[0] = RenderTarget();
  targets_[1] = RenderTarget();
  shapes_.reset();
  text_.reset();
  textures_.reset();
  canvas_.reset();
}

void RenderModule::makeServices() {
  shapes_.reset();
  text_.reset();
  textures_.reset();
  targets_[0] = RenderTarget();
  targets_[1] = RenderTarget();
  SDL_Renderer* r = canvas_ ? canvas_->renderer() : nullptr;
  text_ = std::make_unique<TextCache>(r, &engine_.log());
  textures_ = std::make_unique<TextureCache>(r);
  if (canvas_) shapes_ = std::make_unique<ShapeCache>(*canvas_);
  // On a GPU a copy read back would stall for several frames' time on first sight of every size and turn: shapes
  // are drawn on the GPU into the canvas's atlas instead (no read back), one per size, turned as quads there.
  if (shapes_ && !canvas_->software()) {
    shapes_->enabled = canvas_->atlasTexture() != nullptr;
    shapes_->rotatedPixels = 0;
  }
}

bool RenderModule::attachWindow(SDL_Window* window, const Canvas::WindowOptions& opts, std::string* error) {
  std::string err;
  // Drop everything made with the old renderer first.
  shapes_.reset();
  text_.reset();
  textures_.reset();
  targets_[0] = RenderTarget();
  targets_[1] = RenderTarget();
  auto c = Canvas::createForWindow(window, opts, &err);
  if (!c) {
    if (error) *error = err;
    engine_.log().error("render: " + err);
    makeServices();
    return false;
  }
  canvas_ = std::move(c);
  window_ = window;
  engine_.log().info("render: drawing with the " + canvas_->rendererName() + " renderer");
  makeServices();
  return true;
}

void RenderModule::sceneUnloading() {
  if (shapes_) shapes_->forgetUnused();
  rendering_ = nullptr;
  hits_.clear();
}

void RenderModule::sceneStarted() {
  // Not the game's first scene: its first frame is the start-up's, and drawing it twice would only delay it.
  if (scenesStarted_++ == 0 || !engine_.rendering() || !canvas_) return;
  canvas_->setWarming(true);
  renderFrame(false, true);
  warmPictures();
  canvas_->setWarming(false);
  // A GPU renderer may queue the work until the frame is shown, and a software GL then compiles its shaders for
  // each new state and uploads the textures there: the level's first frame would pay for the load. Reading a
  // pixel back makes it finish now, inside the load.
  if (!canvas_->software()) canvas_->readPixel(0, 0);
  canvas_->clear({0, 0, 0, 1});
}

void RenderModule::warmPictures() {
  Camera* cam = Camera::current(engine_);
  if (!cam) return;
  // Every drawable of the scene, off screen, inactive or disabled too: each makes the pictures it will want at
  // the view's scale now, rather than in the frame it first comes into view.
  DrawContext dc = context(cam);
  for (const auto& o : engine_.world().objects()) {
    if (o->pendingDestroy()) continue;
    for (const auto& comp : o->components())
      if (comp->type().isA(typeOf<Renderer2D>())) {
        canvas_->setTransform(dc.worldToCanvas);
        canvas_->setBlend(BlendMode::Alpha);
        static_cast<Renderer2D*>(comp.get())->warm(dc);
      }
  }
  canvas_->setTransform(Affine2::identity());
  canvas_->flush();
}

int RenderModule::addOverlay(Overlay f) {
  overlays_.emplace_back(nextOverlay_, std::move(f));
  return nextOverlay_++;
}

void RenderModule::removeOverlay(int id) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const auto& o) { return o.first == id; }),
                  overlays_.end());
}

void RenderModule::outputSize(int& w, int& h) const {
  const Screen& s = engine_.screen();
  if (!window_ && s.width > 0 && s.height > 0) {
    w = s.width, h = s.height;
  } else {
    w = canvas_ ? canvas_->width() : 0, h = canvas_ ? canvas_->height() : 0;
  }
}

Vec2 RenderModule::canvasPerScreen() const {
  const Screen& s = engine_.screen();
  int w = 0, h = 0;
  outputSize(w, h);
  if (w <= 0 || h <= 0 || s.width <= 0 || s.height <= 0) return {1, 1};
  return {float(w) / float(s.width), float(h) / float(s.height)};
}

void RenderModule::recordUiHit(GameObject& o, const RectF& canvasRect) { building_.push_back({ObjRef(&o), canvasRect}); }

GameObject* RenderModule::uiTopAt(Vec2 screenPx) const {
  int w = 0, h = 0;
  outputSize(w, h);
  const Vec2 k = canvasPerScreen();
  const float x = screenPx.x * k.x, y = float(h) - screenPx.y * k.y;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    const RectF& r = it->rect;
    if (x >= r.x && x <= r.right() && y >= r.y && y <= r.bottom())
      if (GameObject* o = it->obj.get(); o && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

RectF RenderModule::viewOf(const Affine2& worldToCanvas) const {
  // The world rectangle covering the (possibly rotated) view.
  const int w = canvas_->width(), h = canvas_->height();
  const Affine2 inv = worldToCanvas.inverse();
  const Vec2 corners[4] = {inv.apply({0, 0}), inv.apply({float(w), 0}), inv.apply({float(w), float(h)}),
                           inv.apply({0, float(h)})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

DrawContext RenderModule::context(const Camera* cam) {
  DrawContext dc{engine_, *canvas_, *this, *text_, *textures_, sprites_, *shapes_, cam, Affine2::identity(), 1.0f, RectF{}};
  const int w = canvas_->width(), h = canvas_->height();
  if (cam) {
    dc.worldToCanvas = cam->worldToCanvas(w, h);
    const float upp = cam->unitsPerPixel(h);
    dc.pixelsPerUnit = upp > 0 ? 1.0f / upp : 1.0f;
    dc.view = viewOf(dc.worldToCanvas);
  } else {
    dc.view = {0, 0, float(w), float(h)};
  }
  return dc;
}

namespace {

RenderModule::Pose poseOf(const GameObject& o) {
  const Vec3 p = o.position();
  return {{p.x, p.y}, o.rotation().zDegrees()};
}

Affine2 placementOf(Vec2 p, float deg) { return Affine2::translation(p.x, p.y) * Affine2::rotation(deg * kDeg2Rad); }

GameObject* movingBodyAbove(GameObject* o) {
  for (; o; o = o->parent())
    if (const Rigidbody2D* rb = o->get<Rigidbody2D>())
      if (rb->enabled() && rb->bodyType != BodyType::Static) return o;
  return nullptr;
}

}  // namespace

void RenderModule::beforeFixedStep() {
  if (!interpolate_ || !engine_.rendering()) return;
  for (auto& [id, t] : tracks_)
    if (const GameObject* o = t.obj.get()) {
      t.pre = poseOf(*o);
      t.havePre = true;
    }
}

void RenderModule::fixedStep() {
  if (!interpolate_ || !engine_.rendering()) return;
  for (auto& [id, t] : tracks_) {
    const GameObject* o = t.obj.get();
    if (!o || !t.havePre) continue;
    t.prev = t.pre;
    t.cur = poseOf(*o);
    t.stepped = engine_.time().fixedSteps;
    t.havePre = false;
  }
}

void RenderModule::findBodies(Camera* cam) {
  for (auto& [id, t] : tracks_) t.seen = false;
  auto trackOf = [this](GameObject* body) -> Track* {
    if (!body) return nullptr;
    Track& t = tracks_[body->id()];
    if (!t.obj.get()) {
      t = Track{};
      t.obj = ObjRef(body);
    }
    t.seen = true;
    return &t;
  };
  bodyOf_.clear();
  for (Renderer2D* r : drawList_) bodyOf_.push_back(interpolate_ ? trackOf(movingBodyAbove(&r->gameObject())) : nullptr);
  if (cam && interpolate_) trackOf(movingBodyAbove(&cam->gameObject()));
  std::erase_if(tracks_, [](const auto& kv) { return !kv.second.seen; });
}

void RenderModule::interpolatePoses() {
  const Time& time = engine_.time();
  const float alpha = time.fixedStepNs > 0 ? std::clamp(float(double(time.fixedAccNs) / double(time.fixedStepNs)), 0.0f, 1.0f) : 1.0f;
  for (auto& [id, t] : tracks_) {
    t.drawn = false;
    const GameObject* o = t.obj.get();
    if (!o || t.stepped < 0) continue;
    const Pose now = poseOf(*o);
    // Moved since its last step (placed by a script, or steps went by unseen): drawn where it is, from scratch.
    if (!(now == t.cur) || t.stepped != time.fixedSteps) {
      t.stepped = -1;
      continue;
    }
    float turn = std::fmod(t.cur.deg - t.prev.deg, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    t.shown = {t.prev.p + (t.cur.p - t.prev.p) * alpha, t.prev.deg + turn * alpha};
    t.fix = placementOf(t.shown.p, t.shown.deg) * placementOf(now.p, now.deg).inverse();
    t.drawn = true;
  }
}

bool RenderModule::drawnPose(const GameObject& body, Vec2& position, float& degrees) const {
  auto it = tracks_.find(body.id());
  if (it == tracks_.end() || !it->second.drawn || it->second.obj.get() != &body) return false;
  position = it->second.shown.p;
  degrees = it->second.shown.deg;
  return true;
}

void RenderModule::lateFrame() {
  rendering_ = nullptr;
  rendering_ = Camera::current(engine_);  // the main camera, else the first active one
  int w = 0, h = 0;
  outputSize(w, h);
  building_.clear();
  layoutUiPass(*this, engine_, w, h, uiRoots_);
  hits_.swap(building_);
  ++layouts_;
}

void RenderModule::render() { renderFrame(true); }

void RenderModule::renderFrame(bool presentAfter, bool warm) {
  if (!canvas_) return;
  // Headless output follows the engine's screen size.
  const Screen& s = engine_.screen();
  if (!window_ && (canvas_->width() != s.width || canvas_->height() != s.height) && s.width > 0 && s.height > 0) {
    shapes_.reset();
    text_.reset();
    textures_.reset();
    targets_[0] = RenderTarget();
    targets_[1] = RenderTarget();
    std::string err;
    auto c = Canvas::createHeadless(s.width, s.height, &err);
    if (!c) {
      engine_.log().error("render: " + err);
      makeServices();
      return;
    }
    canvas_ = std::move(c);
    makeServices();
  }
  Canvas& c = *canvas_;
  const int w = c.width(), h = c.height();
  if (!warm) {
    stats_.frames++;
    drawnAtLayout_ = layouts_;
  }
  stats_.drawables = 0;
  stats_.passes = 0;

  rendering_ = nullptr;
  Camera* cam = Camera::current(engine_);  // the main camera, else the first active one
  rendering_ = cam;
  // While the view's zoom moves, large glows stay stretched from one disc rather than making one per size.
  const float size = cam ? cam->orthographicSize : 0.0f;
  c.setZooming(!warm && size != drawnSize_);
  drawnSize_ = size;

  // Full-screen passes of the camera, unless the quality setting turned them off.
  effects_.clear();
  if (cam && engine_.platform().qualityLevel == 0)
    for (const auto& comp : cam->gameObject().components())
      if (comp->enabled() && comp->type().isA(typeOf<PostEffect>()))
        if (auto* fx = static_cast<PostEffect*>(comp.get()); warm || fx->changesPicture()) effects_.push_back(fx);
  if (!effects_.empty()) {
    for (RenderTarget& t : targets_)
      if (!t.valid() || t.width() != w || t.height() != h) t = c.makeTarget(w, h);
    if (!targets_[0].valid() || (effects_.size() > 1 && !targets_[1].valid())) effects_.clear();
  }
  // The load's unseen frame makes the targets and the screen's copy of every pass, resting ones too (so the
  // first frame one starts in makes none), but runs no pass.
  if (warm && !effects_.empty()) {
    if (c.isHeadless() && c.compositesSoft()) c.grabScreen(targets_[0], grabbed_);
    effects_.clear();
  }
  // Headless, the world is drawn onto the screen itself (where the canvas composites glows and pictures) and
  // copied into the first target afterwards.
  const bool grab = !effects_.empty() && c.isHeadless() && c.compositesSoft();
  if (!effects_.empty() && !grab) c.setTarget(&targets_[0]);

  c.setTransform(Affine2::identity());
  c.setBlend(BlendMode::Alpha);
  c.clear(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
  DrawContext dc = context(cam);

  if (cam) {
    drawList_.clear();
    for (const auto& o : engine_.world().objects()) {
      if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
      for (const auto& comp : o->components())
        if (comp->enabled() && comp->type().isA(typeOf<Renderer2D>())) drawList_.push_back(static_cast<Renderer2D*>(comp.get()));
    }
    std::stable_sort(drawList_.begin(), drawList_.end(),
                     [](const Renderer2D* a, const Renderer2D* b) { return a->sortingOrder < b->sortingOrder; });
    findBodies(cam);
    interpolatePoses();
    // The camera drawn where it is between steps too: everything is seen from there.
    if (GameObject* cb = movingBodyAbove(&cam->gameObject()); cb && interpolate_) {
      auto it = tracks_.find(cb->id());
      if (it != tracks_.end() && it->second.drawn) {
        dc.worldToCanvas = dc.worldToCanvas * it->second.fix.inverse();
        dc.view = viewOf(dc.worldToCanvas);
      }
    }
    for (auto& [id, t] : tracks_)
      if (t.drawn) t.view = viewOf(dc.worldToCanvas * t.fix);
    for (size_t i = 0; i < drawList_.size(); ++i) {
      Renderer2D* r = drawList_[i];
      c.setBlend(BlendMode::Alpha);
      if (const Track* t = bodyOf_[i]; t && t->drawn) {
        DrawContext moved = dc;
        moved.worldToCanvas = dc.worldToCanvas * t->fix;
        moved.view = t->view;
        c.setTransform(moved.worldToCanvas);
        r->draw(moved);
        continue;
      }
      c.setTransform(dc.worldToCanvas);
      r->draw(dc);
    }
    stats_.drawables = int(drawList_.size());
  }
  c.setTransform(Affine2::identity());
  c.setBlend(BlendMode::Alpha);

  if (grab) {
    if (c.grabScreen(targets_[0], grabbed_)) c.setSoftTwin(targets_[0].texture(), &grabbed_);
    else effects_.clear();  // the world stays on the screen as drawn
  }
  // Each pass draws the previous picture onward; the last one onto the screen.
  for (size_t i = 0; i < effects_.size(); ++i) {
    RenderTarget& src = targets_[i % 2];
    RenderTarget* dst = i + 1 == effects_.size() ? nullptr : &targets_[(i + 1) % 2];
    c.setTarget(dst);
    c.clear({0, 0, 0, 1});
    effects_[i]->apply(c, src, dst);
    c.setTransform(Affine2::identity());
    c.setBlend(BlendMode::Alpha);
    stats_.passes++;
  }
  c.setSoftTwin(nullptr, nullptr);

  DrawContext ui = context(nullptr);
  stats_.uiElements = drawUiPass(*this, ui, uiRoots_, warm);
  c.setTransform(Affine2::identity());
  for (auto& [id, f] : overlays_) {
    if (warm) break;
    c.setTransform(Affine2::identity());
    c.setBlend(BlendMode::Alpha);
    f(ui);
  }
  c.setTransform(Affine2::identity());
  c.setBlend(BlendMode::Alpha);
  if (presentAfter) c.present();
  else c.flush();
  if (shapes_) shapes_->endFrame();
  if (textures_) textures_->endFrame();
}

bool RenderModule::screenshot(const std::string& path, std::string* error) {
  if (!canvas_) {
    if (error) *error = "render: no canvas";
    return false;
  }
  if (window_) {
    // A window's back buffer is undefined after presenting: draw the frame again and read it before it is shown.
    renderFrame(false);
    bool ok = canvas_->savePng(path, error);
    canvas_->present();
    return ok;
  }
  // Frames are drawn on demand: draw this one unless it already was.
  if (drawnAtLayout_ != layouts_ || stats_.frames == 0) renderFrame(true);
  return canvas_->savePng(path, error);
}

}  // namespace ke
