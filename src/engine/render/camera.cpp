/*
 * Picks the camera to use and converts points between the world, screen pixels and canvas pixels.
 * The conversions share unitsPerPixel and the owning object's position and rotation, so a change
 * to one must be matched in the others.
 */
#include "engine/render/camera.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/render_module.hpp"

namespace ke {

Camera* Camera::main(Engine& e) {
  // A tagged object whose camera is missing or disabled is passed over, and the search goes on.
  for (GameObject* o : e.world().findAllWithTag("MainCamera"))
    if (Camera* c = o->get<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

Camera* Camera::current(Engine& e) {
  if (RenderModule* m = e.module<RenderModule>())
    if (Camera* c = m->renderingCamera(); c && c->isActiveAndEnabled()) return c;
  if (Camera* m = main(e)) return m;
  for (const auto& o : e.world().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    if (Camera* c = o->get<Camera>(); c && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

Vec3 Camera::screenToWorldPoint(Vec3 px) const {
  const Screen& s = engine().screen();
  const float upp = unitsPerPixel(s.height);
  // With a height of 600 and orthographicSize 5 a pixel is 1/60 unit, so the top edge is 300 / 60
  // = 5 units from the centre.
  const Vec3 d{(px.x - float(s.width) * 0.5f) * upp, (px.y - float(s.height) * 0.5f) * upp, 0};
  const GameObject& o = gameObject();
  const Vec3 r = o.rotation().rotate(d);
  const Vec3 p = o.position();
  return {p.x + r.x, p.y + r.y, p.z + px.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
  const Screen& s = engine().screen();
  const float upp = unitsPerPixel(s.height);
  const GameObject& o = gameObject();
  const Vec3 p = o.position();
  // z is left out of the rotation and returned separately as depth.
  Vec3 d = o.rotation().inverse().rotate(Vec3{w.x - p.x, w.y - p.y, 0});
  if (upp <= 0) return {0, 0, w.z - p.z};
  return {d.x / upp + float(s.width) * 0.5f, d.y / upp + float(s.height) * 0.5f, w.z - p.z};
}

Affine2 Camera::worldToCanvas(int w, int h) const {
  const float upp = unitsPerPixel(h);
  // With no usable scale, k = 0 collapses the view onto the canvas centre instead of dividing by
  // zero.
  const float k = upp > 0 ? 1.0f / upp : 0.0f;
  const GameObject& o = gameObject();
  const Vec3 p = o.position();
  const float rot = o.rotation().zDegrees() * kDeg2Rad;
  // Canvas = flip-y( centre + scale * rotate(-angle) * (world - camera) ).
  const Affine2 toCentre = Affine2::translation(float(w) * 0.5f, float(h) * 0.5f) * Affine2::scaling(k, -k);
  return toCentre * Affine2::rotation(-rot) * Affine2::translation(-p.x, -p.y);
}

}  // namespace ke
