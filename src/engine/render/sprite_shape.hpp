#pragma once
// A picture described by vector parts (polygons, circles, lines, glows) in local units, drawn by the canvas.
#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/affine.hpp"

namespace ke {

class Canvas;

struct ShapePart {
  enum class Kind : uint8_t { Polygon, Circle, Line, Glow };
  Kind kind = Kind::Polygon;
  std::vector<Vec2> points;  // Polygon outline (any simple outline) or Line points
  Vec2 centre;               // Circle and Glow
  float radius = 0;          // Circle and Glow
  Color fill{0, 0, 0, 0};    // Polygon/Circle fill; Glow colour
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;    // local units; 0 = no outline
  std::vector<int> indices;  // Polygon triangles, made by SpriteShape::finalize
};

struct SpriteShape {
  std::vector<ShapePart> parts;  // drawn in order
  float radius = 0;              // bounding radius about the origin, made by finalize
  uint32_t serial = 0;           // unique per finalize, so caches never mistake one shape for another

  ShapePart& polygon(std::vector<Vec2> pts, Color fill, Color outline = {0, 0, 0, 0}, float outlineWidth = 0);
  ShapePart& circle(Vec2 c, float r, Color fill, Color outline = {0, 0, 0, 0}, float outlineWidth = 0);
  ShapePart& line(std::vector<Vec2> pts, Color col, float width);
  ShapePart& glow(Vec2 c, float r, Color col);
  // Triangulates polygons and measures the bounds; call once after building.
  void finalize();
};

// Draws the shape placed by `placement` (on top of the canvas transform), every colour multiplied by tint.
void drawShape(Canvas& canvas, const SpriteShape& shape, const Affine2& placement, Color tint = {1, 1, 1, 1});

// A point list mirrored across the x axis: the given upper half (nose first, tail last) becomes a closed outline.
std::vector<Vec2> mirroredOutline(const std::vector<Vec2>& upperHalf);

}  // namespace ke
