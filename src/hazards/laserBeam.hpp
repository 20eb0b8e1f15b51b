#pragma once
// The look and the reach of a laser's beam: every frame a ray from the laser along its up axis finds the first wall
// or solid thing it meets (craft, shots and zones do not stop it); the beam's line and its deadly collider are cut to
// that length and the spark sits where it hits. The turning itself is laserScript's.
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/render/line_renderer.hpp"

namespace kestrel {

class laserBeam : public ke::Component {
  KE_COMPONENT(laserBeam, ke::Component)
 public:
  float maxLength = 30;                 // the beam's reach with nothing in the way
  float width = 0.18f;                  // of the deadly collider
  ke::Ref<ke::LineRenderer> line;       // drawn from the laser to the hit point (world space)
  ke::Ref<ke::BoxCollider2D> kill;      // the deadly collider, on a child of the laser (local up = the beam)
  ke::ObjRef spark;                     // moved to the hit point
  float length = 0;                     // the beam's length this frame (read back)

  static void schema(ke::Schema& s) { KE_FIELDS(s, maxLength, width, line, kill, spark, length); }
  std::string validate() const override;

  void lateUpdate() override;

 private:
  bool looked_ = false;
  float lastHit_ = 0;  // last frame's hit distance (0: it hit nothing)
};

}  // namespace kestrel
