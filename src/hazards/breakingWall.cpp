/*
 * Swaps the whole wall for a copy of its pieces and back again. shatter sets has and keeps the
 * copy in newexpobj; update polls the craft and, once it is gone, uses that reference to remove
 * the copy and show the wall. Both depend on start having found the controller on "master", since
 * update does nothing without it.
 */
#include "hazards/breakingWall.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "core/LevelController.hpp"

namespace kestrel {

void breakingWall::start() {
  ke::GameObject* m = engine().world().find("master");
  master_ = LevelController::of(m);
  masterRef_ = master_ ? ke::ObjRef(m) : ke::ObjRef();
}

void breakingWall::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag == "PlayerBullet") shatter();
}

void breakingWall::showWhole(bool on) {
  if (ke::GameObject* c0 = gameObject().child(0)) {
    // Every picture of the whole wall goes (its cracks are a line of their own), not only the sprite.
    for (auto& c : c0->components())
      if (c->type().isA(ke::typeOf<ke::Renderer2D>())) c->setEnabled(on);
    if (auto* box = c0->get<ke::BoxCollider2D>()) box->setEnabled(on);
  }
  if (auto* box = gameObject().get<ke::BoxCollider2D>()) box->setEnabled(on);
}

void breakingWall::shatter() {
  // A second bullet would otherwise make another copy and overwrite newexpobj, leaving the first
  // copy with nothing to remove it.
  if (has) return;
  ke::GameObject* src = expObj.get();
  if (!src) return;
  has = true;
  ke::Vec3 s = src->localScale();
  // The direct parent's scale is multiplied in: a source scaled 2 under a parent scaled 3 gives a
  // copy scaled 6.
  ke::Vec3 ps = src->parent() ? src->parent()->localScale() : ke::Vec3{1, 1, 1};
  ke::GameObject* copy = engine().instantiate(*src, src->position(), src->rotation());
  if (copy) {
    // A flat z scale would make the copy's transform singular; the pieces are flat anyway.
    copy->setLocalScale({s.x * ps.x, s.y * ps.y, 1});
    copy->setActive(true);
    newexpobj = copy;
  }
  showWhole(false);
  if (!copy) return;
  ke::Random& rnd = engine().random();
  for (ke::GameObject* piece : copy->children()) {
    float vx = rnd.range(-1.0f, 1.0f);
    int vy = rnd.range(-1, 1);  // -1 or 0: never upward
    if (auto* rb = piece->get<ke::Rigidbody2D>()) rb->setVelocity({vx, float(vy)});
    piece->setRotation(ke::Quat::fromZ(rnd.range(0.0f, 359.2f)));
  }
}

void breakingWall::update() {
  if (!master_ || !masterRef_.get()) return;
  const ke::GameObject* craft = master_->currentCraft();
  if (craft && !craft->pendingDestroy()) return;
  ke::GameObject* pieces = newexpobj.get();
  // An unbroken wall has no copy and stops here, so the restore runs once per break and not on
  // every frame without a craft.
  if (!pieces) return;
  has = false;
  engine().destroy(pieces);
  newexpobj.reset();
  showWhole(true);
}

}  // namespace kestrel
