#include "hazards/cubeDisplace.hpp"

#include <cmath>

#include "engine/game_object.hpp"
#include "hazards/body_motion.hpp"

namespace kestrel {

namespace {
// A scene may ask for a huge count; a move longer than this many steps (over an hour) is the same to a player.
constexpr float kMaxSteps = 200000;
}

void cubeDisplace::start() {
  if (ke::GameObject* m = toMove.get()) originalpos = m->position();
  at_ = originalpos;
  startInit();
}

ke::Sequence cubeDisplace::init() {
  co_await ke::seconds(delay);
  startCycle();
}

ke::Sequence cubeDisplace::move(ke::Vec3 goal) {
  const int n = steps > 0 ? int(std::ceil(std::fmin(steps, kMaxSteps))) : 0;
  ke::Vec3& at = at_;
  for (int k = 0; k < n; ++k) {
    ke::GameObject* m = toMove.get();
    if (!m) co_return;
    at = ke::lerp(at, goal, speed);
    moveObjectTo(*m, at);
    co_await ke::nextFixedStep();
  }
  at = goal;
  if (ke::GameObject* m = toMove.get()) moveObjectTo(*m, goal);
}

ke::Sequence cubeDisplace::cycle() {
  for (;;) {
    if (!toMove.get()) co_return;  // nothing to move
    co_await move(originalpos);
    co_await ke::seconds(waittime1);
    const ke::GameObject* t = target.get();
    co_await move(t ? t->position() : originalpos);
    co_await ke::seconds(waittime2);
    if (!enabled()) co_return;
  }
}

}  // namespace kestrel
