#include "hazards/tourelleScript.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "hazards/hazard_links.hpp"

namespace kestrel {

std::string tourelleScript::validate() const {
  if (!bullet) return "a turret needs a bullet template";
  if (!(shootCooldown > 0)) return "shootCooldown must be above 0 (seconds between firing attempts)";
  return {};
}

// The timer keeps its own schedule in game time: first call 1 s after the first frame, then every shootCooldown
// seconds. It stops with the object; should the object come back, it picks the schedule up where it would be.
void tourelleScript::start() {
  nextShotNs_ = engine().time().scaledNs + ke::Time::kNs;
  startSequence(shootTimer(), "shootTimer");
}

void tourelleScript::onEnable() {
  if (!started() || sequenceRunning("shootTimer")) return;
  const int64_t now = engine().time().scaledNs;
  const int64_t cd = std::max<int64_t>(ke::Time::toNs(shootCooldown), 1);
  if (nextShotNs_ < now) nextShotNs_ += (now - nextShotNs_ + cd - 1) / cd * cd;
  startSequence(shootTimer(), "shootTimer");
}

ke::Sequence tourelleScript::shootTimer() {
  for (;;) {
    co_await ke::waitUntil([this] { return engine().time().scaledNs >= nextShotNs_; });
    shoot();
    nextShotNs_ += std::max<int64_t>(ke::Time::toNs(shootCooldown), 1);
  }
}

void tourelleScript::update() {
  ke::GameObject& self = gameObject();
  if (health <= 0) {
    if (deathps) engine().instantiate(deathps, self.position(), ke::Quat::identity());
    self.setActive(false);  // the rest of this step still runs; from the next frame on it is gone
  }
  ke::GameObject* p = player.get();
  if (!p) {
    self.setRotation(ke::Quat::identity());
    return;
  }
  const float a = aim::degreesToward(self.position(), p->position());
  self.setRotation(ke::Quat::nlerp(self.rotation(), ke::Quat::fromZ(a), 20.0f * engine().time().deltaTime()));
}

void tourelleScript::shoot() {
  ke::GameObject& self = gameObject();
  if (!self.activeInHierarchy()) return;
  ke::GameObject* p = player.get();
  if (!p) {
    player = engine().world().findWithTag("Player");  // firing can start at the next attempt
    return;
  }
  if ((p->position() - self.position()).length() < zoneAttack) {
    if (engine().random().range(0, 10) <= 3)
      if (ke::GameObject* g = goalGo.get()) shootplayer(g->position());
  }
}

void tourelleScript::shootplayer(ke::Vec3 goal) {
  const ke::Vec3 from = gameObject().position();
  ke::Random& rnd = engine().random();
  const int n = type_ == 1 ? 3 : 1;
  for (int i = 0; i < n; ++i) {
    const float rx = rnd.range(-alea, alea);
    const float ry = rnd.range(-alea, alea);
    fireBullet(engine(), bullet, from, aim::shotDirection(goal, from, {rx, ry, 0}), speed);
  }
}

void tourelleScript::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& shot = other.gameObject();
  if (shot.tag != "PlayerBullet" || shot.pendingDestroy()) return;
  health -= 1;
  const ke::Vec3 at = shot.position();
  engine().destroy(&shot);
  if (bulletExplosion) engine().instantiate(bulletExplosion, at, ke::Quat::identity());
}

}  // namespace kestrel
