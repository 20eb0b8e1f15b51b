/*
 * Each salvo looks up the craft through the level controller, turns its bearing into a fan of
 * directions and hands each one to fireBullet. The copies that come back collect in shots_, which
 * the next salvo prunes and onDestroy empties.
 */
#include "hazards/bossVolley.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "hazards/hazard_links.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

std::string bossVolley::validate() const {
  if (!bullet) return "a boss volley needs a bullet template";
  if (count < 1 || count > 32) return "count must be 1 to 32";
  return {};
}

void bossVolley::fire() {
  lvMaster* m = levelMaster(engine());
  const ke::GameObject* craft = m ? m->currentplayer.get() : nullptr;
  if (!craft || craft->pendingDestroy() || !craft->activeInHierarchy()) return;
  std::erase_if(shots_, [](const ke::ObjRef& r) { return !r.get() || r->pendingDestroy(); });
  const ke::Vec3 from = gameObject().position();
  const float aim = aim::degreesToward(from, craft->position());
  for (int k = 0; k < count; ++k) {
    // Centres the fan on the bearing: with a spread of 10, three shots sit at -10, 0 and 10
    // degrees from it, two at -5 and 5.
    const float a = (aim + (float(k) - float(count - 1) / 2) * spread) * ke::kDeg2Rad;
    if (ke::GameObject* shot = fireBullet(engine(), bullet, from, {std::cos(a), std::sin(a), 0}, speed))
      shots_.push_back(shot);
  }
}

void bossVolley::onDestroy() {
  for (const ke::ObjRef& r : shots_)
    if (ke::GameObject* shot = r.get(); shot && !shot->pendingDestroy()) engine().destroy(shot);
  shots_.clear();
}

}  // namespace kestrel
