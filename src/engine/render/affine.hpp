#pragma once
// 2D affine transform used by the canvas: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#include <cmath>

#include "engine/math.hpp"

namespace ke {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2 identity() { return {}; }
  static constexpr Affine2 translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Affine2 scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine2 rotation(float radians) {
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Scale, then rotate, then translate: the usual sprite placement.
  static Affine2 trs(Vec2 pos, float radians, Vec2 scale) {
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
  }

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * o: apply o first, then this.
  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
            b * o.c + d * o.d,         a * o.tx + c * o.ty + tx,  b * o.tx + d * o.ty + ty};
  }
  constexpr float determinant() const { return a * d - b * c; }
  // Mean linear scale: how many output pixels one local unit covers.
  float meanScale() const { return std::sqrt(std::fabs(determinant())); }
  Affine2 inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return identity();
    float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr float right() const { return x + w; }
  constexpr float bottom() const { return y + h; }
  constexpr Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

}  // namespace ke
