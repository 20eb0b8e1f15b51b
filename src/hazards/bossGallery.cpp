#include "hazards/bossGallery.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void bossGallery::update() {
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
