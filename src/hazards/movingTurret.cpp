/*
 * Drives a carriage's body from the velocity of the craft that entered the trigger. The trigger
 * stores the craft and sets started; update follows while that reference holds, and once it is
 * empty starts resetpos, which waits for a new craft.
 */
#include "hazards/movingTurret.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "hazards/hazard_links.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

void movingTurret::start() {
  master = levelMaster(engine());
  if (ke::GameObject* c = movingTurretGo.get()) originPos = c->position();
}

void movingTurret::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  player = &other.gameObject();
  started = true;
}

void movingTurret::update() {
  ke::GameObject* carriage = movingTurretGo.get();
  if (!carriage) return;
  ke::Rigidbody2D* body = carriage->get<ke::Rigidbody2D>();
  ke::GameObject* craft = player.get();
  if (craft) {
    // The limit is measured from the position saved in start: from x 10 with longueur 3 the
    // carriage holds once past 13.
    if (carriage->position().x > originPos.x + longueur) {
      if (body) body->setVelocity({-0.0001f, 0});  // holds at the right end of its rail
    } else if (craft->activeInHierarchy()) {
      ke::Rigidbody2D* cb = bodyOf(*craft);
      if (body && cb) body->setVelocity({cb->velocity().x, 0});
    }
    // A dying craft (inactive) leaves the carriage coasting on its last velocity.
    return;
  }
  if (started) {
    if (!(carriage->position() == originPos)) {
      if (body) body->setVelocity({0, 0});
      startSequence(resetpos(), "resetpos");
    }
    // Cleared at once, so later frames do not start a second reset.
    started = false;
  }
}

ke::Sequence movingTurret::resetpos() {
  for (;;) {
    lvMaster* m = master.get();
    if (m && m->currentplayer) {
      if (ke::GameObject* c = movingTurretGo.get()) c->setPosition(originPos);
      co_return;
    }
    // Tries again each frame until the level controller has a craft.
    co_await ke::endOfFrame();
  }
}

}  // namespace kestrel
