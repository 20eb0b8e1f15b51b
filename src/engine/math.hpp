/*
 * Value arithmetic without shared state, so calls may come in any order. Angles are passed in and
 * read back in degrees, while quaternions hold half-angle sines and cosines. Normalising never
 * divides by zero: a vector too short for it becomes zero and a quaternion becomes the identity.
 */
#pragma once
// Small value types shared by the engine and the game: 2D/3D vectors, quaternions, colours.
#include <cmath>

namespace ke {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float dot(Vec2 o) const { return x * o.x + y * o.y; }
  Vec2 normalized() const { float l = length(); return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 normalized() const { float l = length(); return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{}; }
  static constexpr Vec3 scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat fromZ(float deg);  // euler(0, 0, deg), to the bit
  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  // The right factor turns first: (a * b).rotate(v) matches a.rotate(b.rotate(v)), so swapping the
  // factors changes the result.
  Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Expects a unit quaternion: the product is not divided by the squared length, so one of length
  // 2 would also scale v by 4.
  Vec3 rotate(Vec3 v) const;
  // Conjugate over squared length, so it undoes a non-unit quaternion too; all zeros gives the
  // identity.
  Quat inverse() const;
  Quat normalized() const;
  // Angle about z in degrees, 0..360 (what a 2D game reads back).
  float zDegrees() const;
  // Undoes euler() up to equivalent angles: x comes from an arcsine, so euler(120, 0, 0) reads
  // back as about (60, 180, 180), and -90 reads as 270.
  Vec3 eulerDegrees() const;
  // Normalised linear interpolation, t clamped to 0..1.
  static Quat nlerp(const Quat& a, const Quat& b, float t);
  // Turns at an even rate along the shorter arc, negating b when the dot is below 0; above 0.9995
  // it uses nlerp, since the sine it divides by nears zero.
  static Quat slerp(const Quat& a, const Quat& b, float t);
  float dot(const Quat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  // t is not clamped here, unlike in the free lerp functions, so callers keep it within 0..1.
  static Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

inline float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { t = clamp01(t); return a + (b - a) * t; }
constexpr float kDeg2Rad = 0.01745329252f;
constexpr float kRad2Deg = 57.29578f;

}  // namespace ke
