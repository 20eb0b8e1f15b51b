#include "hazards/BossScript.hpp"

#include <cmath>

#include "engine/anim/clip_player.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "hazards/hazard_links.hpp"
#include "player/PlayerScript.hpp"

namespace kestrel {

namespace {

// The z angle of a rotation in 0..360, as the ring test compares them.
float zAngle(const ke::Quat& q) {
  float z = std::fmod(q.zDegrees(), 360.0f);
  return z < 0 ? z + 360.0f : z;
}

// -90 or 270 by one draw: half a turn from the rest angle of 90 either way round.
float halfTurnTarget(ke::Random& rnd) { return 90.0f + (rnd.range(0, 2) == 1 ? -180.0f : 180.0f); }

}  // namespace

AttackBand attackBand(int health, int originHealth, int count) {
  if (count <= 0) return {};
  // A boss the scene gave no health has no ratio to go by: it may use everything.
  const double r = originHealth > 0 ? double(health) / double(originHealth) : 0.0;
  AttackBand b;
  if (r > 0.75) b = {0, 2};
  else if (r > 0.5) b = {0, 4};
  else if (r > 0.3) b = {2, 5};
  else if (r > 0.15) b = {0, 5};
  else b = {0, count - 1};
  // Fewer attacks than the table expects: the band keeps to those there are.
  if (b.hi > count - 1) b.hi = count - 1;
  if (b.lo > b.hi) b.lo = 0;
  return b;
}

std::string BossScript::validate() const {
  if (health < 0) return "health must not be below 0";
  return {};
}

void BossScript::awake() { originHealth = health; }

void BossScript::start() {
  if (!master) master = levelMaster(engine());  // a template cannot point at the level's controller
  if (isLastBoss) startSequence(cycleRoutine(), "cycleRoutine");
}

void BossScript::recycle() {
  if (sequenceRunning("cycleRoutine")) return;  // two cycles at once would trigger two attacks
  startSequence(cycleRoutine(), "cycleRoutine");
}

bool BossScript::craftExists() const {
  const ke::GameObject* p = player.get();
  return p && !p->pendingDestroy();
}

void BossScript::update() {
  ke::GameObject& self = gameObject();
  if (self.pendingDestroy()) return;
  lvMaster* m = master.get();
  ke::GameObject* current = m ? m->currentplayer.get() : nullptr;
  if (current && current->pendingDestroy()) current = nullptr;
  if (current && !craftExists()) player = current;
  if (!craftExists() && isLastBoss) health = originHealth;
  if (health > 0) return;
  if (deathps) engine().instantiate(deathps, self.position(), ke::Quat::identity());
  if (ke::GameObject* d = destrondeath.get()) engine().destroy(d);
  if (ke::GameObject* a = actondeath.get()) a->setActive(true);
  if (current)
    if (PlayerScript* ps = current->get<PlayerScript>()) ps->moveVect = {1, 0};  // it runs to the right again
  engine().destroy(&self);
}

void BossScript::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& shot = other.gameObject();
  if (shot.tag != "PlayerBullet" || shot.pendingDestroy()) return;
  const ke::Vec3 at = shot.position();
  engine().destroy(&shot);
  hit(at);
}

void BossScript::hit(ke::Vec3 at) {
  health -= 1;
  if (bulletExplosion) engine().instantiate(bulletExplosion, at, ke::Quat::identity());
  if (ke::ClipPlayer* anim = gameObject().get<ke::ClipPlayer>()) anim->play(isLastBoss ? "damage2" : "damage");
}

int BossScript::chooseAttack() {
  const AttackBand b = attackBand(health, originHealth, int(attacks.size()));
  if (b.hi < b.lo) {
    attack = nullptr;
    return -1;
  }
  const int i = engine().random().range(b.lo, b.hi + 1);
  attack = attacks[size_t(i)];
  return i;
}

ke::Sequence BossScript::cycleRoutine() {
  if (!gameObject().activeInHierarchy()) co_return;
  ke::Random& rnd = engine().random();
  targetrot1 = halfTurnTarget(rnd);
  targetrot2 = halfTurnTarget(rnd);
  if (ke::GameObject* outer = externCircle.get())
    if (std::fabs(targetrot2 - zAngle(outer->rotation())) < 10) targetrot2 = std::fabs(targetrot1 + 180);
  speedRot = 1;
  const ke::Quat to1 = ke::Quat::fromZ(targetrot1), to2 = ke::Quat::fromZ(targetrot2);
  const float z1 = zAngle(to1), z2 = zAngle(to2);
  for (;;) {
    co_await ke::endOfFrame();
    // Looked up each frame: a ring removed meanwhile counts as arrived.
    ke::GameObject* inner = internCircle.get();
    ke::GameObject* outer = externCircle.get();
    const bool away1 = inner && std::fabs(z1 - zAngle(inner->rotation())) > 5;
    const bool away2 = outer && std::fabs(z2 - zAngle(outer->rotation())) > 5;
    if (!away1 && !away2) break;
    const float t = speedRot * engine().time().deltaTime();
    if (inner) inner->setRotation(ke::Quat::nlerp(inner->rotation(), to1, t));
    if (outer) outer->setRotation(ke::Quat::nlerp(outer->rotation(), to2, t));
  }
  if (ke::GameObject* inner = internCircle.get()) inner->setRotation(ke::Quat::fromZ(90));
  if (ke::GameObject* outer = externCircle.get()) outer->setRotation(ke::Quat::fromZ(90));
  chooseAttack();
  co_await ke::nextFrame();  // the end of the next frame
  co_await ke::endOfFrame();
  if (ke::Animator* a = attack.get()) a->setTrigger("attack");
}

}  // namespace kestrel
