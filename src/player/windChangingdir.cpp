/*
 * Pushes the body of a "Player" collider along xygrave on entry, and half as hard on exit. Both
 * handlers find the body through craftBody(), whose null result for other tags or a missing body
 * means no push.
 */
#include "player/windChangingdir.hpp"

#include "engine/game_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace kestrel {

namespace {
ke::Rigidbody2D* craftBody(ke::Collider2D& c) {
  if (c.gameObject().tag != "Player") return nullptr;
  return c.gameObject().getInParent<ke::Rigidbody2D>();
}
}  // namespace

void windChangingdir::onTriggerEnter(ke::Collider2D& other) {
  if (ke::Rigidbody2D* rb = craftBody(other)) rb->addForce(xygrave * 200.0f);
}

void windChangingdir::onTriggerExit(ke::Collider2D& other) {
  // A craft destroyed inside the zone gets no push.
  if (other.gameObject().pendingDestroy()) return;
  if (ke::Rigidbody2D* rb = craftBody(other)) rb->addForce(xygrave * 100.0f);
}

}  // namespace kestrel
