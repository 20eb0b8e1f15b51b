/*
 * Turns the readings of the four edge zones into a target velocity, treating each axis on its own.
 * It starts from the current velocity and overwrites an axis case by case, so the order of the
 * tests decides which zone wins.
 */
#include "camera/camera_rules.hpp"

namespace kestrel::camrules {

ke::Vec2 followTarget(ke::Vec2 current, const ZoneView& top, const ZoneView& left, const ZoneView& right,
                      const ZoneView& bottom, std::optional<ke::Vec2> followed) {
  // An axis no case touches keeps this value, for example when a zone is occupied but has no
  // velocity to report.
  ke::Vec2 t = current;
  // A craft moving at 10 gives 10 * 1.01 + 1 = 11.1 here and 9.1 in the bottom zone, which wins if
  // both are occupied.
  if (top.in && top.playerVelocity) t.y = top.playerVelocity->y * 1.01f + 1.0f;
  if (bottom.in && bottom.playerVelocity) t.y = bottom.playerVelocity->y * 1.01f - 1.0f;
  if (left.in && left.playerVelocity) t.x = left.playerVelocity->x * 0.9f;
  if (right.in && right.playerVelocity) t.x = right.playerVelocity->x * 1.1f;
  if (!top.in && !bottom.in) t.y = 0;
  // Between the side zones the camera matches the remembered body's horizontal speed exactly,
  // whereas the vertical target above drops to 0.
  if (!left.in && !right.in && followed) t.x = followed->x;
  return t;
}

}  // namespace kestrel::camrules
