#include "hazards/spawnOnPlayerEntry.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"

namespace kestrel {

std::string spawnOnPlayerEntry::validate() const {
  if (!obj) return "obj: no template to spawn";
  return {};
}

void spawnOnPlayerEntry::onTriggerEnter(ke::Collider2D& other) {
  if (already || other.gameObject().tag != "Player") return;
  already = true;
  Spawn(ke::ObjRef(&other.gameObject()));
}

void spawnOnPlayerEntry::Spawn(ke::ObjRef pos) {
  const ke::Vec3 entered = pos ? pos->position() : gameObject().position();
  startSequence(spawnLater(pos, entered));
}

ke::Sequence spawnOnPlayerEntry::spawnLater(ke::ObjRef pos, ke::Vec3 entered) {
  co_await ke::seconds(t);
  // Where the craft is now; a dead craft is still readable until the level controller removes it, and once it is
  // gone the copy falls where the craft went in.
  const ke::Vec3 at = pos ? pos->position() : entered;
  if (obj) engine().instantiate(obj, ke::Vec3{at.x, at.y, at.z}, ke::Quat::identity());
}

}  // namespace kestrel
