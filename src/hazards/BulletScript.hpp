#pragma once
// An enemy bullet's life: it dies where it stalls (checked every 0.3 s) or where it makes solid contact with anything
// not tagged "Death"; a "Bubble" it hits pops. Turrets, salvo launchers and the boss fire bullets that carry it.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class BulletScript : public ke::Component {
  KE_COMPONENT(BulletScript, ke::Component)
 public:
  ke::Prefab psdeath;  // placed where the bullet dies

  static void schema(ke::Schema& s) { KE_FIELDS(s, psdeath).method("boucle", &Self::boucle); }

  void start() override;
  void onCollisionEnter(const ke::Collision2D& c) override;

  // The stall check: every 0.3 s, a bullet slower than 0.05 dies.
  ke::Sequence Cycle();
  // Starts one more Cycle (for scene bindings).
  void boucle();

 private:
  void die();
};

}  // namespace kestrel
