#include "hazards/salve.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/hazard_links.hpp"

namespace kestrel {

std::string salve::validate() const {
  if (!bullet) return "a salvo launcher needs a bullet template";
  if (points.empty()) return "a salvo launcher needs at least one muzzle in points";
  if (!(shootCooldown > 0)) return "shootCooldown must be above 0 (seconds between volleys)";
  return {};
}

// The same schedule as the turret's: first volley attempt 1 s after the first frame, then every shootCooldown.
void salve::start() {
  nextShotNs_ = engine().time().scaledNs + ke::Time::kNs;
  startSequence(shootTimer(), "shootTimer");
}

void salve::onEnable() {
  if (!started() || sequenceRunning("shootTimer")) return;
  const int64_t now = engine().time().scaledNs;
  const int64_t cd = std::max<int64_t>(ke::Time::toNs(shootCooldown), 1);
  if (nextShotNs_ < now) nextShotNs_ += (now - nextShotNs_ + cd - 1) / cd * cd;
  startSequence(shootTimer(), "shootTimer");
}

ke::Sequence salve::shootTimer() {
  for (;;) {
    co_await ke::waitUntil([this] { return engine().time().scaledNs >= nextShotNs_; });
    shoot();
    nextShotNs_ += std::max<int64_t>(ke::Time::toNs(shootCooldown), 1);
  }
}

void salve::shoot() {
  ke::GameObject& self = gameObject();
  if (!self.activeInHierarchy()) return;
  ke::GameObject* p = player.get();
  if (!p) {
    player = engine().world().findWithTag("Player");
    return;
  }
  if ((p->position() - self.position()).length() >= zoneAttack) return;
  for (const ke::ObjRef& m : points) {
    ke::GameObject* muzzle = m.get();
    ke::GameObject* mark = muzzle ? muzzle->child(1) : nullptr;
    if (!mark) {
      // A muzzle gone, or one without its direction mark, cannot aim: say so once and fire the others.
      if (!warned_) engine().log().error("salve on \"" + self.path() + "\": a muzzle has no direction child (index 1)");
      warned_ = true;
      continue;
    }
    shootplayer(mark->position() - muzzle->position(), muzzle->position());
  }
}

void salve::shootplayer(ke::Vec3 direction, ke::Vec3 origin) {
  const ke::Vec3 u = aim::unit(direction);
  ke::GameObject* shot = fireBullet(engine(), bullet, origin, u, speed);
  if (!shot) return;
  // A volley is many bullets at once: each one's sound is kept quiet.
  if (ke::AudioSource* a = shot->getInChildren<ke::AudioSource>(true)) a->volume = 0.05f;
}

}  // namespace kestrel
