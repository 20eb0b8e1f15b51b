#pragma once
// "LineRenderer": a thick polyline through `positions` (world space, or the object's local space), with a colour
// running from startColor to endColor (both multiplied by `color`), optionally closed and glowing.
#include <vector>

#include "engine/render/picture_cache.hpp"
#include "engine/render/renderer2d.hpp"

namespace ke {

class LineRenderer : public Renderer2D {
  KE_COMPONENT(LineRenderer, Renderer2D)
 public:
  std::vector<Vec3> positions;
  float width = 0.1f;  // world units
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
  bool loop = false;
  bool useWorldSpace = true;
  float glow = 0;  // a soft wider stroke under the line; 1 = three times the width

  static void schema(Schema& s) {
    KE_FIELDS(s, positions, width, startColor, endColor, loop, useWorldSpace, glow);
  }

  int positionCount() const { return int(positions.size()); }
  void setPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
  void setPosition(int i, Vec3 p) {
    if (i >= 0 && i < int(positions.size())) positions[size_t(i)] = p;
  }
  Vec3 getPosition(int i) const { return i >= 0 && i < int(positions.size()) ? positions[size_t(i)] : Vec3{}; }

  void draw(DrawContext& ctx) override { paint(ctx, true); }
  void warm(DrawContext& ctx) override { paint(ctx, false); }

 private:
  void paint(DrawContext& ctx, bool cull);
  std::vector<Vec2> pts_;  // reused every frame
  PictureCache glowPicture_, linePicture_;  // while the line stands still
};

}  // namespace ke
