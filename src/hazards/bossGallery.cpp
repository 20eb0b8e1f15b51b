#include "hazards/bossGallery.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void bossGallery::start() {
  if (tour) startSequence(tourRoutine(), "tour");
}

ke::Sequence bossGallery::tourRoutine() {
  co_await ke::waitUntil([this] {
    const BossScript* b = boss.get();
    return !b || b->gameObject().activeInHierarchy();
  });
  touring = true;
  for (size_t i = 0;; ++i) {
    BossScript* b = boss.get();
    if (!b || i >= b->attacks.size()) break;
    co_await ke::seconds(pause);
    if (!play(int(i))) continue;
    co_await ke::waitUntil([this, i] {
      const BossScript* bs = boss.get();
      const ke::Animator* a = bs && i < bs->attacks.size() ? bs->attacks[i].get() : nullptr;
      return !a || !a->isInState("run");
    });
  }
  touring = false;
  if (BossScript* b = boss.get()) b->recycle();  // from here on it fights as in a level
}

void bossGallery::update() {
  if (touring)
    if (BossScript* b = boss.get(); b && b->sequenceRunning("cycleRoutine")) {
      // The tour picks the attacks: a cycle an attack's end (or the intro) started is called off, rings back at rest.
      b->stopSequence("cycleRoutine");
      for (ke::GameObject* ring : {b->internCircle.get(), b->externCircle.get()})
        if (ring) ring->setRotation(ke::Quat::fromZ(90));
    }
  const ke::Input& in = engine().input();
  if (in.digitPressed(0)) cycle();
  for (int d = 1; d <= 9; ++d)
    if (in.digitPressed(d)) play(d - 1);
}

bool bossGallery::play(int i) {
  BossScript* b = boss.get();
  if (!b || i < 0 || i >= int(b->attacks.size())) return false;
  ke::Animator* a = b->attacks[size_t(i)].get();
  if (!a) return false;
  b->gameObject().setActive(true);  // to watch an attack before the craft has come near
  b->attack = b->attacks[size_t(i)];
  a->setTrigger("attack");
  return true;
}

void bossGallery::cycle() {
  if (BossScript* b = boss.get()) {
    b->gameObject().setActive(true);
    b->recycle();
  }
}

}  // namespace kestrel
