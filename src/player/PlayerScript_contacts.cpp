// The contact side of the craft: solid collisions, the trigger tags, the shield, death and the end zone.
#include <string_view>

#include "core/Deadly.hpp"
#include "core/LevelController.hpp"
#include "core/level_catalogue.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "player/PlayerScript.hpp"
#include "player/edgeGravity.hpp"
#include "player/player_logic.hpp"
#include "player/windChangingdir.hpp"

namespace kestrel {

void PlayerScript::onCollisionEnter(const ke::Collision2D&) {
  collisionCount += 1;
  // Counted every time; the sound only restarts once it has finished.
  if (ke::AudioSource* a = collide.get())
    if (!a->isPlaying() && a->isActiveAndEnabled()) a->play();
}

void PlayerScript::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& o = other.gameObject();
  const std::string& tag = o.tag;
  // Tested before the tags, so a deadly object is handled as a hazard whatever its tag. The dead
  // flag stops a second contact from killing the craft twice.
  if (isDeadly(o)) {
    if (!dead) deadlyContact(other);
  } else if (tag == "End") {
    end();
  } else if (tag == "Shoot") {
    shoot = true;
  } else if (tag == "Itemcol") {
    if (LevelController* run = LevelController::of(master.get())) run->itemTouched(ke::ObjRef(o.parent()));
  } else if (tag == "Wind") {
    wind(o);
  } else if (tag == "Gravity") {
    if (edgeGravity* g = o.get<edgeGravity>()) gravityForce = g->attractionForce;
  }
}

void PlayerScript::spawnEffect(const ke::Prefab& p) {
  if (!p) return;
  const ke::GameObject* g = playerGraphics.get();
  engine().instantiate(p, gameObject().position(), g ? g->localRotation() : ke::Quat::identity());
}

void PlayerScript::deadlyContact(ke::Collider2D& other) {
  ke::GameObject& o = other.gameObject();
  const craft::DeadlyOutcome r = craft::deadlyContact(cantbedead, bool(triompheddeath), shield, deadlyRuleOf(o));
  ke::ObjRef triumph;
  switch (r) {
    case craft::DeadlyOutcome::Ignore:
      return;
    case craft::DeadlyOutcome::Die:
      dead = true;
      die();
      return;
    case craft::DeadlyOutcome::DeactivateOther:
      o.setActive(false);
      // Remembered so that die() can switch this hazard on again.
      triumph = ke::ObjRef(&o);
      break;
    case craft::DeadlyOutcome::DestroyOther:
      engine().destroy(&o);
      // The destroyed hazard cannot be kept, so the craft itself stands in to make the reference
      // non-empty, which the next deadlyContact decision takes into account.
      triumph = ke::ObjRef(&gameObject());
      break;
  }
  // Absorbed: show it, bounce away from the hazard at speed 10, spend the shield, and stay safe for a moment.
  spawnEffect(shieldps);
  if (ke::Rigidbody2D* rb = body()) {
    // With the craft at (3, 4) and the hazard at (0, 0), both at the same depth, the direction is
    // (0.6, 0.8) and the new velocity (6, 8).
    const ke::Vec3 away = (gameObject().position() - o.position()).normalized() * 10.0f;
    rb->setVelocity(away.xy());
  }
  triompheddeath = triumph;
  if (ke::AudioSource* a = shieldWin.get()) a->play();
  startSequence(Setcantbedead(), "Setcantbedead");
}

ke::Sequence PlayerScript::Setcantbedead() {
  cantbedead = true;
  co_await ke::seconds(0.5f);
  cantbedead = false;
}

void PlayerScript::die() {
  // This must come before the craft is deactivated below: after a destroyed hazard the reference
  // is the craft itself, and activating it later would bring it back.
  if (ke::GameObject* t = triompheddeath.get()) t->setActive(true);  // the defeated hazard is back next life
  // Spawned before stopPlayer(), which overwrites the rotation of the graphics that the effect
  // copies.
  spawnEffect(deathps);
  stopPlayer();
  gameObject().setActive(false);
  if (LevelController* run = LevelController::of(master.get())) run->respawn();
}

// Checks and sets the dead flag itself, whereas die() relies on deadlyContact() having done so. A
// call after death therefore asks for no second respawn.
void PlayerScript::triggerDeath() {
  if (dead) return;
  dead = true;
  spawnEffect(deathps);
  stopPlayer();
  gameObject().setActive(false);
  if (LevelController* run = LevelController::of(master.get())) run->respawn();
}

void PlayerScript::end() {
  if (levelCatalogue(engine()).isLast(engine().activeScene())) endps = deathps;  // the last level ends in the death effect
  spawnEffect(endps);
  stopPlayer();
  gameObject().setActive(false);
  if (LevelController* run = LevelController::of(master.get())) run->end();
}

void PlayerScript::wind(ke::GameObject& zone) {
  if (windChangingdir* w = zone.get<windChangingdir>()) {
    // Entering a zone with the direction already in force must not save it again, or revert()
    // would have no earlier direction to return to.
    if (!(moveVect == w->xygrave)) {
      currentTouchPos = currentPos;
      lastmoveVect = moveVect;
      moveVect = w->xygrave;
    }
  }
  // Applies on every entry, even when the direction stays the same: a speed of 9 drops to 3.
  if (ke::Rigidbody2D* rb = body()) rb->setVelocity(rb->velocity() / 3.0f);
}

}  // namespace kestrel
