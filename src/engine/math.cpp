#include "engine/math.hpp"

namespace ke {

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  // Applied z first, then x, then y (the usual order for a y-up world).
  float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
  Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quat qy{0, std::sin(hy), 0, std::cos(hy)};
  Quat qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Quat Quat::fromZ(float deg) {
  // What euler(0, 0, deg) computes, without the two identity turns it multiplies by first: the products with their
  // zeros and ones leave x and y +0, w the cosine and z the sine plus +0 (a -0 sine comes out +0). Bodies' poses are
  // written back through here every step, so it must stay the same to the bit.
  const float hz = deg * kDeg2Rad * 0.5f;
  if (!std::isfinite(hz)) return euler(0, 0, deg);
  return {0.0f, 0.0f, std::sin(hz) + 0.0f, std::cos(hz)};
}

Vec3 Quat::rotate(Vec3 v) const {
  // v' = q v q^-1, expanded.
  Vec3 u{x, y, z};
  float s = w;
  auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  float uv = u.x * v.x + u.y * v.y + u.z * v.z;
  float uu = u.x * u.x + u.y * u.y + u.z * u.z;
  Vec3 c = cross(u, v);
  return u * (2.0f * uv) + v * (s * s - uu) + c * (2.0f * s);
}

Quat Quat::inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n <= 0) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-9f) return identity();
  return {x / n, y / n, z / n, w / n};
}

float Quat::zDegrees() const {
  // eulerDegrees().z, the same operations without the other two axes (called per particle system, body and frame).
  Quat q = normalized();
  float ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1 - 2.0f * (q.x * q.x + q.z * q.z));
  float d = std::fmod(ez * kRad2Deg, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

Vec3 Quat::eulerDegrees() const {
  Quat q = normalized();
  // Inverse of euler(): y * x * z order.
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  sinx = sinx > 1 ? 1 : (sinx < -1 ? -1 : sinx);
  float ex = std::asin(sinx);
  float ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1 - 2.0f * (q.x * q.x + q.y * q.y));
  float ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1 - 2.0f * (q.x * q.x + q.z * q.z));
  auto wrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

Quat Quat::nlerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  float d = a.dot(b);
  float s = d < 0 ? -1.0f : 1.0f;
  Quat r{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t, a.w + (b.w * s - a.w) * t};
  return r.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& b0, float t) {
  t = clamp01(t);
  Quat b = b0;
  float d = a.dot(b);
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  if (d > 0.9995f) return nlerp(a, b, t);
  float th = std::acos(d), sn = std::sin(th);
  float wa = std::sin((1 - t) * th) / sn, wb = std::sin(t * th) / sn;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

}  // namespace ke
