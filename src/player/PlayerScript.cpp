/*
 * Sets the craft up, turns touches into a steering target and hands the physics step its inputs.
 * The first enable reads the upgrades and starts two sequences, one that opens input and one that
 * thins out the skins. From then on, update samples the body and writes the brake and the target
 * on drawn frames, and fixedUpdate feeds them to craft::physicsStep to get a velocity and a force.
 * The craft functions make the decisions, while the component keeps the state between calls.
 */
#include "player/PlayerScript.hpp"

#include <string>

#include "core/level_catalogue.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "player/player_logic.hpp"

namespace kestrel {

void PlayerScript::schema(ke::Schema& s) {
  KE_FIELDS(s, xRunSpeed, yDispSpeed, maxVelocityX, currentVelocity, speedModifier, currentTouchPos, currentPos,
      playerGraphics, deathps, shieldps, endps, master, collide, shieldWin, brakeZone, brake, dead, lvnum, moveVect,
      lastmoveVect, collisionCount, brakeCount, shootCount, shoot, shootZone, shootcool, bulletSpeed, canshoot,
      bullet, shield, bulletnum, gravityForce, timeWaiting).field("start", &PlayerScript::start_);
  KE_FIELDS(s, triompheddeath, cantbedead);
  s.method("startPlayer", &PlayerScript::startPlayer)
      .method("stopPlayer", &PlayerScript::stopPlayer)
      .method("revert", &PlayerScript::revert)
      .method("touchposDifference", &PlayerScript::touchposDifference)
      .method("func", &PlayerScript::func)
      .method("printskin", &PlayerScript::printskin)
      .method("die", &PlayerScript::die)
      .method("triggerDeath", &PlayerScript::triggerDeath)
      .method("end", &PlayerScript::end)
      .method("shooting", &PlayerScript::shooting)
      .method("goshoot", &PlayerScript::goshoot);
}

ke::Rigidbody2D* PlayerScript::body() const { return gameObject().get<ke::Rigidbody2D>(); }

// --- operations ----------------------------------------------------------------------------------------------------

void PlayerScript::startPlayer() { setEnabled(true); }

void PlayerScript::stopPlayer() {
  setEnabled(false);
  if (ke::GameObject* g = playerGraphics.get()) g->setLocalRotation(ke::Quat{0, 0, 0, 0});
  if (ke::Rigidbody2D* rb = body()) rb->setVelocity({0, 0});
}

// Undoes a wind zone's turn with the direction that wind() saved. The target moves to the present
// height first, so an old target does not pull the craft once the direction is back.
void PlayerScript::revert() {
  currentTouchPos = currentPos;
  moveVect = lastmoveVect;
}

float PlayerScript::touchposDifference(float sp) { return (currentTouchPos - currentPos) * sp; }

float PlayerScript::func(float x) { return craft::func(x); }

// Child 0 of the craft holds the skins, and the number in a "skinN" key is also the child index
// there. With skin0, skin4 and skin7 owned, the list is 0, 4, 7 and the draw picks a position in
// it, not a skin number.
void PlayerScript::printskin() {
  ke::GameObject* skins = gameObject().child(0);
  if (!skins) return;
  if (ke::GameObject* first = skins->child(0)) first->setActive(false);
  const ke::KvStore& store = engine().store();
  // One slot for each key the loop reads, 0 to 35; raising the loop's limit means raising this
  // size too.
  int owned[36];
  int n = 0;
  for (int i = 0; i <= 35; ++i)
    if (store.getInt("skin" + std::to_string(i)) == 1) owned[n++] = i;
  // "skin0" is always owned; a store that lost it still shows the first skin rather than nothing.
  // A stream of its own (per life, from the run's seed): a craft born at a respawn, on a drawn frame, must not take
  // a number from the level's source between two hazard draws made on physics steps, or the hazards would get
  // other numbers depending on the phase between frames and steps.
  ke::Random looks(engine().config().seed * 0x9E3779B97F4A7C15ull ^ (gameObject().id() + 0x5C1Bull));
  const int pick = n > 0 ? owned[looks.range(0, n)] : 0;
  if (ke::GameObject* chosen = skins->child(pick)) chosen->setActive(true);
}

// --- lifecycle -----------------------------------------------------------------------------------------------------

void PlayerScript::awake() { printskin(); }

// Runs the set-up on the first enable only. A later startPlayer() enables the component again, and
// repeating the set-up would reset moveVect and start both sequences a second time.
void PlayerScript::onEnable() {
  if (setUp_) return;
  setUp_ = true;
  firstEnable();
}

void PlayerScript::firstEnable() {
  moveVect = {1, 0};
  master = engine().world().find("master");
  lvnum = levelNumberOf(engine().activeScene());

  const ke::KvStore& store = engine().store();
  bulletnum = store.getInt("upgrade0");
  shootcool = craft::shootcoolFor(store.getInt("upgrade1"));
  bulletSpeed = craft::bulletSpeedFor(store.getInt("upgrade2"), bulletSpeed);
  shield = store.getInt("upgrade3");

  startSequence(StartInput(), "StartInput");
  startSequence(destroySprite(), "destroySprite");
}

// Holds back update() for a tenth of a second. fixedUpdate() does not look at start_, so the
// physics step already runs during that time.
ke::Sequence PlayerScript::StartInput() {
  co_await ke::seconds(0.1f);
  start_ = true;
}

namespace {
// Child k of the container, not counting children already marked for destruction: a round that resumes before
// the end-of-frame removal must not pick the same skin twice.
ke::GameObject* liveChild(const ke::GameObject& o, int k) {
  // The count drops only on live children, because && stops at a marked one. With k = 1, the first
  // live child takes it to 0 and the second is returned.
  for (ke::GameObject* c : o.children())
    if (!c->pendingDestroy() && k-- == 0) return c;
  return nullptr;
}
}  // namespace

// Removes the skins that were not chosen, one per frame, until one is left. When the first live
// child is the active one, the next is taken instead. With three skins and the second active,
// round one destroys the first and round two the third.
ke::Sequence PlayerScript::destroySprite() {
  ke::GameObject* skins = gameObject().child(0);
  if (!skins) co_return;
  const int c = skins->childCount();
  for (int k = 0; k < c - 1; ++k) {
    ke::GameObject* first = liveChild(*skins, 0);
    if (!first) break;
    ke::GameObject* victim = first->activeSelf() ? liveChild(*skins, 1) : first;
    if (victim) engine().destroy(victim);
    co_await ke::endOfFrame();
  }
}

// --- frame step ----------------------------------------------------------------------------------------------------

void PlayerScript::steerWith(const ke::Touch& t, float& P) {
  if (t.phase == ke::TouchPhase::Began) {
    // A new finger only sets the reference, so touching down does not shift the target by itself.
    reftouch = t;
  } else if (t.phase == ke::TouchPhase::Moved) {
    // P comes in as the craft's height, so the drag is an offset from where the craft is now.
    // Moving the reference on each time makes every sample count only the travel since the last
    // one.
    P += 0.15f * func(t.position.y - reftouch.position.y);
    reftouch = t;
  }
}

void PlayerScript::update() {
  if (!start_) return;
  facing();
  // Updates still arrive at time scale 0, so this test keeps a touch on a paused game from firing.
  if (shoot && engine().time().timeScale > 0) shooting();
  currentPos = gameObject().position().y;
  if (ke::Rigidbody2D* rb = body()) currentVelocity = rb->velocity();

  float P = currentPos;
  const ke::Screen& sc = engine().screen();
  const auto& touches = engine().input().touches();
  const craft::TouchDecision d = craft::decideTouches(touches, sc.width, sc.height, brakeZone, shoot);
  if (d.setBrake) brake = d.brake;
  if (d.steer >= 0) steerWith(touches[size_t(d.steer)], P);
  // If no touch steers, P is still the craft's own height, so setting the target here means
  // holding the present height.
  if (d.setTarget) currentTouchPos = P;
}

void PlayerScript::facing() {
  ke::GameObject* g = playerGraphics.get();
  if (!g) return;
  const float deg = craft::facingDegrees(moveVect, currentVelocity);
  // Turns a fraction of the remaining way each frame: 0.2 of it for a frame of 0.02 s.
  g->setRotation(ke::Quat::nlerp(g->rotation(), ke::Quat::fromZ(deg), engine().time().deltaTime() * 10.0f));
}

// --- physics step --------------------------------------------------------------------------------------------------

void PlayerScript::fixedUpdate() {
  ke::Rigidbody2D* rb = body();
  if (!rb) return;
  craft::StepParams p;
  p.moveVect = moveVect;
  p.currentTouchPos = currentTouchPos;
  p.currentPos = currentPos;
  p.xRunSpeed = xRunSpeed;
  p.speedModifierX = speedModifier.x;
  p.maxVelocityX = maxVelocityX;
  p.yDispSpeed = yDispSpeed;
  p.brake = brake;
  p.lvnum = lvnum;
  p.gravityForce = gravityForce;
  p.dt = engine().time().fixedDeltaTime();
  // Passed in and changed by the step, so the three values must be copied back to the fields
  // afterwards or they would not carry over to the next step.
  craft::StepState st{currentVelocity, timeWaiting, brakeCount};
  const craft::BodyCommand cmd = craft::physicsStep(p, st, rb->velocity());
  currentVelocity = st.currentVelocity;
  timeWaiting = st.timeWaiting;
  brakeCount = st.brakeCount;
  if (cmd.setVelocity) rb->setVelocity(cmd.velocity);
  rb->addForce(cmd.force);
}

}  // namespace kestrel
