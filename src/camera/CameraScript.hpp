#pragma once
// The level camera rig. The camera is a physics body: it follows the craft by matching its velocity whenever the craft
// pushes into one of four edge zones, and glides its view for zoom triggers, dialogue zooms and the return to spawn.
#include <optional>

#include "camera/cameraCollider.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace ke { class Camera; }

namespace kestrel {

class CameraScript : public ke::Component {
  KE_COMPONENT(CameraScript, ke::Component)
 public:
  static constexpr int kSizeGlideFrames = 60;
  static constexpr int kZoomFrames = 45;
  static constexpr int kReturnFrames = 60;
  static constexpr float kCameraZ = -10.0f;

  ke::Vec3 origin;       // spawn framing: our position on the first frame, moved by spawn-point triggers
  float size0 = 0;       // orthographic size on the first frame
  bool following = false;  // scene field "start"
  ke::Ref<cameraCollider> up, down, left, right;  // edge zones, the first child's children 0..3
  ke::Ref<ke::Rigidbody2D> player;                 // the body an edge zone saw last

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, origin, size0).field("start", &CameraScript::following)
        .method("launch", &CameraScript::launch).method("StopCamera", &CameraScript::StopCamera)
        .method("changezoom", &CameraScript::changezoom).method("cameraZoom", &CameraScript::cameraZoom)
        .method("resetPos", &CameraScript::startResetPos).method("changeVelocity", &CameraScript::changeVelocity);
  }

  void awake() override;
  void start() override;
  void update() override;

  void launch() { following = true; }
  void StopCamera();
  void changezoom(float size);
  // Dialogue zoom onto a point; the view comes back after the next tap.
  void cameraZoom(float pos_x, float pos_y, float pos_z, float newsize);
  void changeVelocity(float x, float y);
  // The glide back to the spawn framing, for the level controller to run under itself; startResetPos runs it here.
  ke::Sequence resetPos();
  void startResetPos() { startSequence(resetPos(), "resetPos"); }

  ke::Camera* camera() const;
  ke::Rigidbody2D* body() const;

 private:
  struct Framing {
    ke::Vec3 position;
    float size = 0;
  };
  ke::Sequence changesize(float sc);
  ke::Sequence zoom(ke::Vec3 pos, float newsize);
  void setSize(float s);

  std::optional<Framing> zoomStart_;  // the framing a running zoom will restore
};

}  // namespace kestrel
