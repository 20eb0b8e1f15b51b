#include "hazards/RotatingPlat.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "hazards/body_motion.hpp"

namespace kestrel {

namespace {
// How far apart two z angles are, the short way round (0 and 359.9 are 0.1 apart), so a step onto 0 degrees arrives.
float angleGap(float a, float b) {
  float d = std::fabs(std::remainder(a - b, 360.0f));
  return d;
}
}  // namespace

void RotatingPlat::start() {
  if (rdmSpeedOnStar.x != 0 || rdmSpeedOnStar.y != 0)
    speed = engine().random().range(rdmSpeedOnStar.x, rdmSpeedOnStar.y);
  ke::GameObject& o = gameObject();
  pos = o.position();
  o.setRotation(ke::Quat::identity());
  if (translate) startTr(hight);
  else startCycle();
}

ke::Sequence RotatingPlat::cycle() {
  ke::GameObject& o = gameObject();
  const float s = senshoraire ? -45.0f : angle;
  if (continuous) {
    for (;;) {
      ke::Quat r = o.rotation();
      turnObjectTo(o, ke::Quat::nlerp(r, ke::Quat::fromZ(r.zDegrees() + s), speed * engine().time().fixedDeltaTime()));
      co_await ke::nextFixedStep();
    }
  }
  // Each step starts from where the last one snapped to (the snap may still be on its way to the body).
  float baseZ = o.rotation().zDegrees();
  for (;;) {
    const float targetZ = baseZ + s;
    const ke::Quat target = ke::Quat::fromZ(targetZ);
    while (angleGap(o.rotation().zDegrees(), targetZ) > edgeSensibility * 0.1f) {
      turnObjectTo(o, ke::Quat::nlerp(o.rotation(), target, speed));
      co_await ke::nextFixedStep();
    }
    turnObjectTo(o, target);
    baseZ = target.zDegrees();
    co_await ke::seconds(waitTime);
    if (!enabled()) co_return;  // disabled during the pause: it stops for good
  }
}

ke::Sequence RotatingPlat::tr(ke::Vec3 heigth) {
  ke::GameObject& o = gameObject();
  for (;;) {
    hight = -heigth;
    const ke::Vec3 target = pos + heigth;
    for (;;) {
      ke::Vec3 p = o.position();
      ke::Vec3 d = p - target;
      d.z = 0;
      if (!(d.length() > edgeSensibility * 0.1f)) break;
      ke::Vec3 next = ke::lerp(p, target, speed);
      moveObjectTo(o, next);
      co_await ke::nextFixedStep();
    }
    moveObjectTo(o, target);
    co_await ke::seconds(waitTime);
    if (!enabled()) co_return;
    heigth = hight;
  }
}

}  // namespace kestrel
