// The shooting side of the craft: the shoot-zone test, the shot and its cooldown.
#include <vector>

#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "player/PlayerScript.hpp"
#include "player/player_logic.hpp"

namespace kestrel {

// Fires at most one shot per cooldown, at the world point under the first touch that counts as a
// shot. The early returns leave canshoot set, so a frame without a touch or camera costs no
// cooldown.
void PlayerScript::shooting() {
  if (!canshoot) return;
  const ke::Screen& sc = engine().screen();
  const auto& touches = engine().input().touches();
  const int i = craft::firstShootTouch(touches, sc.width, sc.height, shootZone);
  if (i < 0) return;
  ke::Camera* cam = ke::Camera::main(engine());
  if (!cam) return;
  const ke::Vec2 px = touches[size_t(i)].position;
  const ke::Vec3 target = cam->screenToWorldPoint({px.x, px.y, 0});
  goshoot(target.x, target.y, target.z);
  canshoot = false;
  startSequence(shootcooldown(true, shootcool), "shootcooldown");
}

void PlayerScript::goshoot(float targetX, float targetY, float targetZ) {
  // Counted before the checks below, so an attempt that finds no bullet to spawn still adds to the
  // total.
  shootCount += 1;
  const int idx = craft::bulletIndexFor(bulletnum, int(bullet.size()));
  if (idx < 0) return;
  const ke::Vec3 from = gameObject().position();
  ke::GameObject* shot = engine().instantiate(bullet[size_t(idx)], from, ke::Quat::identity());
  if (!shot) return;
  const ke::Vec2 f = craft::shotForce({targetX, targetY, targetZ}, from, bulletSpeed);
  std::vector<ke::Rigidbody2D*> bodies;
  shot->getAllInChildren<ke::Rigidbody2D>(bodies);
  // Each body in the shot gets the full force, not a share of it.
  for (ke::Rigidbody2D* rb : bodies) rb->addForce(f);
}

ke::Sequence PlayerScript::shootcooldown(bool val, float t) {
  co_await ke::seconds(t);
  canshoot = val;
}

}  // namespace kestrel
