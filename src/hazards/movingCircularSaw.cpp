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

// The blade starts on the point right of the centre. Put there at the load already, it has its shape built there
// during the load: the first step then finds nothing to change (start() puts it there again, after any field set
// since).
void movingCircularSaw::awake() {
  if (pointsnum < 1 || pointsnum > kMaxPoints) return;
  placed_ = scie.get();
  if (placed_) placedFrom_ = placed_->position();
  placeBlade();
}

void movingCircularSaw::placeBlade() {
  if (ke::GameObject* blade = scie.get()) {
    const ke::Vec3 p = gameObject().position() + ke::Vec3{rayon, 0, 0};
    blade->setPosition({p.x, p.y, blade->position().z});
  }
}

void movingCircularSaw::start() {
  // Set from the driver after loading, a count below one leaves nothing to follow: the blade stays put, where the
  // scene has it.
  if (pointsnum < 1 || pointsnum > kMaxPoints) {
    if (placed_ && placed_ == scie.get()) placed_->setPosition(placedFrom_);
    return;
  }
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
  placeBlade();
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
