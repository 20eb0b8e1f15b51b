#pragma once
// Drawables of the world: anything with a Renderer2D component is drawn by the render module each frame, in
// sortingOrder (then scene order), through the current camera. Particles, lines and sprites plug in here.
#include "engine/render/affine.hpp"
#include "engine/render/material.hpp"
#include "engine/schema.hpp"

namespace ke {

class Canvas;
class Camera;
class RenderModule;
class ShapeCache;
class SpriteLibrary;
class TextCache;
class TextureCache;

struct DrawContext {
  Engine& engine;
  Canvas& canvas;
  RenderModule& module;
  TextCache& text;
  TextureCache& textures;
  const SpriteLibrary& sprites;
  ShapeCache& shapes;
  const Camera* camera = nullptr;  // null in the screen-space passes
  Affine2 worldToCanvas;           // also the canvas's transform while world drawables draw
  float pixelsPerUnit = 1;
  RectF view;                      // world rectangle the camera sees (axis aligned, grown to cover a rotated view)

  // False when a circle of radius r at p is certainly off screen: cheap culling for drawables.
  bool visible(Vec2 p, float r) const {
    return p.x + r >= view.x && p.x - r <= view.right() && p.y + r >= view.y && p.y - r <= view.bottom();
  }
};

class Renderer2D : public Component {
  KE_COMPONENT(Renderer2D, Component)
 public:
  int sortingOrder = 0;
  Color color{1, 1, 1, 1};
  Material material;

  static void schema(Schema& s) { KE_FIELDS(s, sortingOrder, color); }

  // Draw in world units: the canvas transform is the camera's (world to canvas pixels) when this is called.
  virtual void draw(DrawContext& ctx) = 0;
  // Makes now, wherever the drawable stands (on screen or not, active or not), the cached pictures draw() will
  // want: called during a scene load while the canvas warms, so no frame in flight has to make a large one.
  virtual void warm(DrawContext&) {}
};

// World placement of an object as a 2D transform (position, rotation about z, scale).
Affine2 worldPlacement(const GameObject& o);

}  // namespace ke
