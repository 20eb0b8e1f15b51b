#include "hazards/movingCircularSaw.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "hazards/body_motion.hpp"

namespace kestrel {

namespace {
constexpr int kMaxPoints = 100000;
}

std::string movingCircularSaw::validate() const {
  if (pointsnum < 1) return "pointsnum must be at least 1 (got " + std::to_string(pointsnum) + ")";
  if (pointsnum > kMaxPoints) return "pointsnum must be at most " + std::to_string(kMaxPoints);
  return {};
}

void movingCircularSaw::start() {
  // Set from the driver after loading, a count below one leaves nothing to follow: the blade stays put.
  if (pointsnum < 1 || pointsnum > kMaxPoints) return;
  ke::Vec3 c = gameObject().position();
  points_.assign(size_t(pointsnum) + 1, c);
  const double step = 2 * M_PI / pointsnum;
  for (int i = 0; i < pointsnum; ++i)
    points_[size_t(i)] = c + ke::Vec3{float(std::cos(step * i)), float(std::sin(step * i)), 0} * rayon;
  points_[size_t(pointsnum)] = points_[0];
  if (ke::LineRenderer* l = line.get()) {
    l->useWorldSpace = true;
    l->positions = points_;
  }
  if (ke::GameObject* blade = scie.get()) {
    ke::Vec3 p = c + ke::Vec3{rayon, 0, 0};
    blade->setPosition({p.x, p.y, blade->position().z});
  }
  k = 1;
  setgoal(k);
}

void movingCircularSaw::setgoal(int kk) {
  int n = int(points_.size()) - 1;
  if (n < 1) return;
  int i = kk % n;
  goal = points_[size_t(i < 0 ? i + n : i)];
}

void movingCircularSaw::fixedUpdate() {
  ke::GameObject* blade = scie.get();
  if (!blade || points_.empty()) return;
  ke::Vec3 now = blade->position();
  ke::Vec3 next = ke::lerp(now, goal, speed);
  next.z = now.z;
  moveObjectTo(*blade, next);
  ke::Vec3 d = next - goal;
  d.z = 0;
  if (d.length() < edgeSensibility * 0.01f) {
    k = k == INT32_MAX ? k % (int(points_.size()) - 1) + 1 : k + 1;  // only the remainder counts
    setgoal(k);
  }
}

}  // namespace kestrel
