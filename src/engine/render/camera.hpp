#pragma once
// An orthographic camera: what part of the world the screen shows. Screen pixels have their origin bottom left.
#include "engine/render/affine.hpp"
#include "engine/schema.hpp"

namespace ke {

class Camera : public Component {
  KE_COMPONENT(Camera, Component)
 public:
  float orthographicSize = 5;  // half the view's height in world units
  Color backgroundColor{0.02f, 0.024f, 0.06f, 1};

  static void schema(Schema& s) {
    KE_FIELDS(s, orthographicSize, backgroundColor);
  }

  // The active, enabled camera on an object tagged "MainCamera"; null when there is none.
  static Camera* main(Engine& e);
  // The camera drawing right now (during rendering), else the main camera, else the first active camera.
  static Camera* current(Engine& e);

  // A screen point (pixels, z = distance in front of the camera) to the world; lands in the camera's plane + z.
  Vec3 screenToWorldPoint(Vec3 px) const;
  // A world point to screen pixels; z is the distance from the camera's plane.
  Vec3 worldToScreenPoint(Vec3 world) const;

  // For a view of w x h pixels: world to canvas pixels (origin top left, y down), and world units per pixel.
  Affine2 worldToCanvas(int w, int h) const;
  float unitsPerPixel(int h) const { return h > 0 ? 2.0f * orthographicSize / float(h) : 0.0f; }
};

}  // namespace ke
