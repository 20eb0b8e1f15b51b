#include "hazards/BubbleScript.hpp"

#include "engine/engine.hpp"
#include "hazards/hazard_links.hpp"

namespace kestrel {

void BubbleScript::whole(bool on) {
  if (ke::Collider2D* c = cc2D1.get()) c->setEnabled(on);
  if (ke::Collider2D* c = cc2D2.get()) c->setEnabled(on);
  if (ke::GameObject* g = gr.get()) g->setActive(on);
}

void BubbleScript::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& shot = other.gameObject();
  if (shot.tag != "PlayerBullet" || shot.pendingDestroy()) return;
  const ke::Collider2D* solid = cc2D1.get();
  if (solid && !solid->enabled()) return;  // already burst: the shot flies through
  engine().destroy(&shot);
  explode();
}

void BubbleScript::explode() {
  ke::Ref<lvMaster> m = levelMaster(engine());
  whole(false);
  if (ke::ParticleSystem* p = ps.get()) p->play();
  // A second burst (a message by name) starts the wait over rather than running two restores.
  stopSequence("refresh");
  startSequence(refresh(m), "refresh");
}

ke::Sequence BubbleScript::refresh(ke::Ref<lvMaster> master) {
  co_await ke::seconds(1.0f);
  // Without a level controller there is no craft to outlive: the bubble comes back after the second.
  co_await ke::waitWhile([master] {
    const lvMaster* m = master.get();
    const ke::GameObject* c = m ? m->currentplayer.get() : nullptr;
    return c && !c->pendingDestroy();
  });
  whole(true);
}

}  // namespace kestrel
