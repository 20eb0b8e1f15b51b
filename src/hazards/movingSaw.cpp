#include "hazards/movingSaw.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "hazards/body_motion.hpp"

namespace kestrel {

void movingSaw::start() {
  float z = gameObject().rotation().zDegrees() * ke::kDeg2Rad;
  goal = {longueur * 0.5f * std::cos(z), longueur * 0.5f * std::sin(z), 0};
  drawTrack();
}

// The track is sized and drawn from the live values, so one template serves every length.
void movingSaw::drawTrack() {
  ke::GameObject* f = fond.get();
  if (!f) return;
  ke::Vec3 s = f->localScale();
  f->setLocalScale({heightMult * longueur, s.y, 1});
  if (auto* line = f->get<ke::LineRenderer>(); line && line->useWorldSpace) {
    ke::Vec3 c = gameObject().position();
    line->positions = {c - goal, c + goal};
  }
}

void movingSaw::fixedUpdate() {
  ke::GameObject* blade = scie.get();
  if (!blade) return;  // a blade the shield took out keeps its place on the track
  ke::Vec3 target = gameObject().position() + goal;
  ke::Vec3 now = blade->position();
  ke::Vec3 next = ke::lerp(now, target, engine().time().fixedDeltaTime() * speed);
  next.z = now.z;
  moveObjectTo(*blade, next);
  ke::Vec3 d = next - target;
  d.z = 0;
  if (d.length() < edgeSensibility * 0.1f) setgoal();
}

}  // namespace kestrel
