/*
 * Moves the level camera in two ways: a velocity set on its own body, and sequences that write
 * position and size frame by frame. awake finds the edge zones and start records the spawn
 * framing; while following is set, update turns zone contacts into the body's velocity. The zoom,
 * size and return sequences share camrules::glide, which takes the goal, the starting offset from
 * it, the step and the step count.
 */
#include "camera/CameraScript.hpp"

#include "camera/camera_rules.hpp"
#include "core/wait_for_tap.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics_fwd.hpp"
#include "engine/render/camera.hpp"

namespace kestrel {

namespace {

// Empty means the body is gone, which is not the same as a body at rest with velocity (0, 0).
std::optional<ke::Vec2> velocityOf(const ke::Ref<ke::Rigidbody2D>& b) {
  if (ke::Rigidbody2D* r = b.get()) return r->velocity();
  return std::nullopt;
}

camrules::ZoneView view(const ke::Ref<cameraCollider>& z) {
  camrules::ZoneView v;
  if (cameraCollider* c = z.get()) {
    v.in = c->inCollision;
    v.playerVelocity = velocityOf(c->player);
  }
  return v;
}

}  // namespace

ke::Camera* CameraScript::camera() const { return gameObject().get<ke::Camera>(); }
ke::Rigidbody2D* CameraScript::body() const { return gameObject().get<ke::Rigidbody2D>(); }

void CameraScript::setSize(float s) {
  if (ke::Camera* c = camera()) c->orthographicSize = s;
}

void CameraScript::awake() {
  ke::GameObject* zones = gameObject().child(0);
  if (!zones) return;
  // The children come in the order up, left, right, down, unlike the fields; a missing child
  // leaves an empty ref, which view() turns into a default ZoneView.
  auto zoneAt = [zones](int i) -> ke::Ref<cameraCollider> {
    ke::GameObject* z = zones->child(i);
    return z ? ke::Ref<cameraCollider>(z->get<cameraCollider>()) : ke::Ref<cameraCollider>();
  };
  up = zoneAt(0);
  left = zoneAt(1);
  right = zoneAt(2);
  down = zoneAt(3);
}

// Overwrites the values loaded from the scene, except that size0 keeps its loaded value when there
// is no camera.
void CameraScript::start() {
  if (ke::Camera* c = camera()) size0 = c->orthographicSize;
  origin = gameObject().position();
}

// Zones are scanned up, down, left, right, so when several qualify the last one's body wins.
// player stays set after the craft leaves the zones, so its velocity still reaches followTarget.
void CameraScript::update() {
  if (!following) return;
  ke::Rigidbody2D* rb = body();
  if (!rb) return;
  // Each zone the craft is in names the body to follow; a zone whose craft has died is skipped.
  for (const ke::Ref<cameraCollider>* z : {&up, &down, &left, &right})
    if (cameraCollider* c = z->get(); c && c->inCollision && c->player) player = c->player;
  ke::Vec2 current = rb->velocity();
  ke::Vec2 target = camrules::followTarget(current, view(up), view(left), view(right), view(down), velocityOf(player));
  rb->setVelocity(camrules::followStep(current, target, engine().time().fixedDeltaTime()));
}

// Clearing the velocity alone would not last, since the next update could set the body moving
// again.
void CameraScript::StopCamera() {
  following = false;
  if (ke::Rigidbody2D* rb = body()) rb->setVelocity({0, 0});
}

void CameraScript::changeVelocity(float x, float y) {
  if (ke::Rigidbody2D* rb = body()) rb->setVelocity({x, y});
}

void CameraScript::changezoom(float size) { startSequence(changesize(size)); }

ke::Sequence CameraScript::changesize(float sc) {
  ke::Camera* cam = camera();
  if (!cam) co_return;
  // Signed offset from the goal: going from size 5 to 3 gives 2, from 3 to 5 gives -2.
  float d = cam->orthographicSize - sc;
  for (int k = 0; k < kSizeGlideFrames; ++k) {
    cam->orthographicSize = camrules::glide(sc, d, k, kSizeGlideFrames);
    co_await ke::endOfFrame();
  }
}

void CameraScript::cameraZoom(float pos_x, float pos_y, float pos_z, float newsize) {
  // Back-to-back dialogue zooms: the one still waiting for its tap gives way, but first puts the view back where it
  // started, so the new zoom starts from, and returns to, the framing from before the dialogue.
  if (sequenceRunning("zoom")) {
    stopSequence("zoom");
    if (zoomStart_) {
      gameObject().setPosition(zoomStart_->position);
      setSize(zoomStart_->size);
    }
  }
  zoomStart_.reset();
  startSequence(zoom({pos_x, pos_y, pos_z}, newsize), "zoom");
}

ke::Sequence CameraScript::zoom(ke::Vec3 pos, float newsize) {
  ke::Camera* cam = camera();
  if (!cam) co_return;
  Framing start{gameObject().position(), cam->orthographicSize};
  zoomStart_ = start;
  float d = start.size - newsize;
  ke::Vec3 e = start.position - pos;
  for (int k = 0; k < kZoomFrames; ++k) {
    cam->orthographicSize = camrules::glide(newsize, d, k, kZoomFrames);
    gameObject().setPosition(camrules::glide(pos, e, k, kZoomFrames));
    // The last step, k = 44, goes on to the tap wait without giving up another frame first.
    if (k + 1 < kZoomFrames) co_await ke::endOfFrame();
  }
  co_await waitForTap(engine());
  gameObject().setPosition(start.position);
  cam->orthographicSize = start.size;
  zoomStart_.reset();
}

ke::Sequence CameraScript::resetPos() {
  // May run under another component: stop quietly if the camera goes away meanwhile.
  ke::ObjRef self(&gameObject());
  ke::Vec3 q{origin.x, origin.y, kCameraZ};
  ke::Vec3 e = gameObject().position() - q;
  // Parallax answers this by gliding its layer back over 60 frames, the same count as the return
  // below.
  engine().sendMessage(gameObject(), "resetParallax", false);
  startSequence(changesize(size0));
  for (int k = 0; k < kReturnFrames; ++k) {
    if (!self) co_return;
    gameObject().setPosition(camrules::glide(q, e, k, kReturnFrames));
    co_await ke::endOfFrame();
  }
}

}  // namespace kestrel
