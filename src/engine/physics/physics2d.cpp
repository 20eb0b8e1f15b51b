#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics2d_early.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/engine.hpp"
#include "engine/physics/box2d_bridge.hpp"
#include "engine/physics/box2d_profile.hpp"
#include "engine/physics/area_effector2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke {

using namespace b2bridge;

namespace {
constexpr Vec2 kDefaultGravity{0, -9.81f};
}  // namespace

Collider2D* Physics2D::colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

Physics2D::Physics2D(Engine& engine) : engine_(engine), early_(std::make_unique<Early>()) {
  linkBox2dProfileOff();
  makeWorld(kDefaultGravity);
  early_->open = true;
  adoptLive();
}

Physics2D::~Physics2D() {
  for (Rigidbody2D* rb : bodies_) rb->body_ = nullptr;
  for (Collider2D* c : colliders_) {
    c->body_ = nullptr;
    c->fixtures_.clear();
    c->serial_ = 0;
  }
  // Components that outlive the module must not call back into it.
  for (auto& o : engine_.world().objects())
    for (auto& comp : o->components()) {
      if (comp->type().isA(typeOf<Rigidbody2D>())) static_cast<Rigidbody2D*>(comp.get())->phys_ = nullptr;
      else if (comp->type().isA(typeOf<Collider2D>())) static_cast<Collider2D*>(comp.get())->phys_ = nullptr;
      else if (comp->type().isA(typeOf<AreaEffector2D>())) static_cast<AreaEffector2D*>(comp.get())->phys_ = nullptr;
    }
  engine_.world().newWatchGeneration();  // nobody takes the notices any more
  world_.reset();
}

void Physics2D::makeWorld(Vec2 gravity) {
  overlapMemo_.clear();
  ++fixturesVersion_;
  world_ = std::make_unique<b2World>(b2(gravity));
  // Sleeping bodies would miss triggers that move onto them; levels are small enough to keep everything awake.
  world_->SetAllowSleeping(false);
}

// A module added after objects went live takes them over.
void Physics2D::adoptLive() {
  auto each = [this](auto&& f) {
    for (auto& o : engine_.world().objects()) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      for (auto& c : o->components())
        if (c->isActiveAndEnabled()) f(*c);
    }
  };
  each([this](Component& c) {
    if (c.type().isA(typeOf<Rigidbody2D>())) {
      auto& rb = static_cast<Rigidbody2D&>(c);
      rb.phys_ = this;
      addBody(rb);
    }
  });
  each([this](Component& c) {
    if (c.type().isA(typeOf<Collider2D>())) {
      auto& col = static_cast<Collider2D&>(c);
      col.phys_ = this;
      addCollider(col);
    } else if (c.type().isA(typeOf<AreaEffector2D>())) {
      auto& e = static_cast<AreaEffector2D&>(c);
      e.phys_ = this;
      addEffector(e);
    }
  });
}

Vec2 Physics2D::gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void Physics2D::setGravity(Vec2 g) {
  if (finite(g)) world_->SetGravity(b2(g));
}

void Physics2D::sceneUnloading() {
  // The scene's contacts go with it, unreported; a report in progress stops here.
  for (auto& [key, p] : pairs_) p.a->pairKeys_.clear(), p.b->pairKeys_.clear();
  pairs_.clear();
  pendingExits_.clear();
  ++epoch_;
}

void Physics2D::sceneLoaded(const nlohmann::json& settings) {
  Vec2 g = kDefaultGravity;
  if (auto it = settings.find("gravity"); it != settings.end()) {
    const auto& j = *it;
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number() &&
        std::isfinite(j[0].get<double>()) && std::isfinite(j[1].get<double>()))
      g = {j[0].get<float>(), j[1].get<float>()};
    else
      engine_.log().error("scene \"" + engine_.activeScene() + "\": settings/gravity: expected [x, y]; using [0, -9.81]");
  }
  // A level starts from a fresh world (so a run replays bit for bit) unless something physical survived the load.
  if (bodies_.empty() && colliders_.empty()) {
    makeWorld(g);
    nextSerial_ = 1;
    early_->births.clear();
    early_->calls.clear();
    early_->open = true;
  } else {
    setGravity(g);
    closeBirths();
  }
}

std::string Physics2D::where(const Component& c) const {
  return "scene \"" + engine_.activeScene() + "\": \"" + c.gameObject().path() + "\": " + c.type().name + ": ";
}

// --- effectors -------------------------------------------------------------------------------------------------------

void Physics2D::addEffector(AreaEffector2D& e) {
  e.phys_ = this;
  if (std::find(effectors_.begin(), effectors_.end(), &e) == effectors_.end()) effectors_.push_back(&e);
}

void Physics2D::removeEffector(AreaEffector2D& e) { std::erase(effectors_, &e); }

void Physics2D::forget(Component& c) {
  ++epoch_;
  // Normally gone from the simulation already (onDisable); if not, nobody hears about a half-destroyed collider.
  auto involves = [&c](const Pair& p) { return p.a == &c || p.b == &c; };
  if (c.type().isA(typeOf<Collider2D>()))
    while (!static_cast<Collider2D&>(c).pairKeys_.empty()) {
      auto it = pairs_.find(static_cast<Collider2D&>(c).pairKeys_.back());
      if (it == pairs_.end()) static_cast<Collider2D&>(c).pairKeys_.pop_back();  // cannot happen; never loop
      else erasePair(it);
    }
  std::erase_if(pendingExits_, involves);
  if (c.type().isA(typeOf<Rigidbody2D>())) removeBody(static_cast<Rigidbody2D&>(c));
  else if (c.type().isA(typeOf<Collider2D>())) removeCollider(static_cast<Collider2D&>(c));
  else if (c.type().isA(typeOf<AreaEffector2D>())) removeEffector(static_cast<AreaEffector2D&>(c));
}

// Each effector pushes each dynamic body in contact with one of its object's triggers once per step.
void Physics2D::applyEffectors() {
  for (AreaEffector2D* e : effectors_) {
    const GameObject* eo = &e->gameObject();
    Vec2 dir = e->direction();
    scratchBodies_.clear();
    pairKeysOf(*eo, scratchKeys_);
    for (uint64_t key : scratchKeys_) {
      auto it = pairs_.find(key);
      if (it == pairs_.end()) continue;
      const Pair& p = it->second;
      Collider2D* other = nullptr;
      if (p.a->isTrigger && &p.a->gameObject() == eo) other = p.b;
      else if (p.b->isTrigger && &p.b->gameObject() == eo) other = p.a;
      if (!other || !other->rb_ || !other->rb_->body_) continue;
      b2Body* b = other->rb_->body_;
      if (b->GetType() != b2_dynamicBody) continue;
      if (std::find(scratchBodies_.begin(), scratchBodies_.end(), b) != scratchBodies_.end()) continue;
      scratchBodies_.push_back(b);
      float mag = e->forceMagnitude;
      if (e->forceVariation != 0) mag += engine_.random().range(-e->forceVariation, e->forceVariation);
      if (finite(dir * mag)) b->ApplyForceToCenter(b2(dir * mag), true);
    }
  }
}

// --- the step --------------------------------------------------------------------------------------------------------

// Box2D settles contacts at the start of a step, from the poses the step starts with (after teleports); our own
// overlap pass looks at the same poses, and the reports of both go out once the step is done.
void Physics2D::fixedStep() {
  using Clock = std::chrono::steady_clock;
  const auto now = [this] { return timeSteps_ ? Clock::now() : Clock::time_point{}; };
  auto mark = now();
  const auto t0 = mark;
  const auto part = [&](StepStats::Part p) {
    if (!timeSteps_) return;
    const auto t = Clock::now();
    stepStats_.partNs[p] += std::chrono::duration_cast<std::chrono::nanoseconds>(t - mark).count();
    mark = t;
  };
  sync();
  part(StepStats::Sync);
  applyEffectors();
  for (Rigidbody2D* rb : bodies_) {
    rb->prevVel_ = vec(rb->body_->GetLinearVelocity());
    rb->prePos_ = vec(rb->body_->GetPosition());
    rb->preAngle_ = rb->body_->GetAngle();
  }
  part(StepStats::Effectors);
  touches_.clear();
  overlapPass();
  part(StepStats::Overlaps);
  const float dt = engine_.time().fixedDeltaTime();
  beginMoves(dt);
  const auto s0 = now();
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  const auto s1 = now();
  endMoves();
  part(StepStats::Box2D);
  writeBack();
  part(StepStats::WriteBack);
  gatherTouches();
  diffTouches();
  part(StepStats::Contacts);
  dispatchEvents();
  part(StepStats::Reports);
  stepStats_.steps++;
  stepStats_.box2dNs += std::chrono::duration_cast<std::chrono::nanoseconds>(s1 - s0).count();
  stepStats_.stepNs += std::chrono::duration_cast<std::chrono::nanoseconds>(now() - t0).count();
}

const char* Physics2D::StepStats::partName(int i) {
  static const char* const names[kParts] = {"sync", "effectors", "overlaps", "box2d", "writeback", "contacts", "reports"};
  return i >= 0 && i < kParts ? names[i] : "?";
}

// Kinematic move-to: the velocity that covers the distance in this step, then the exact target and the body's own
// velocity back once the step is done.
void Physics2D::beginMoves(float dt) {
  if (dt <= 0) return;
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->hasMovePos_ && !rb->hasMoveRot_) continue;
    b2Body* b = rb->body_;
    if (b->GetType() != b2_kinematicBody) {
      rb->hasMovePos_ = rb->hasMoveRot_ = false;
      continue;
    }
    rb->moveSavedVel_ = vec(b->GetLinearVelocity());
    rb->moveSavedAngVel_ = b->GetAngularVelocity();
    if (rb->hasMovePos_) b->SetLinearVelocity(b2((rb->movePos_ - vec(b->GetPosition())) / dt));
    if (rb->hasMoveRot_) {
      float turn = std::remainder(rb->moveRot_ * kDeg2Rad - b->GetAngle(), 2 * b2_pi);
      b->SetAngularVelocity(turn / dt);
      rb->moveRot_ = (b->GetAngle() + turn) * kRad2Deg;  // the same angle, unwrapped next to the body's
    }
  }
}

void Physics2D::endMoves() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->hasMovePos_ && !rb->hasMoveRot_) continue;
    b2Body* b = rb->body_;
    b2Vec2 p = rb->hasMovePos_ ? b2(rb->movePos_) : b->GetPosition();
    float a = rb->hasMoveRot_ ? rb->moveRot_ * kDeg2Rad : b->GetAngle();
    b->SetTransform(p, a);
    if (rb->hasMovePos_) b->SetLinearVelocity(b2(rb->moveSavedVel_));
    if (rb->hasMoveRot_) b->SetAngularVelocity(rb->moveSavedAngVel_);
    rb->hasMovePos_ = rb->hasMoveRot_ = false;
  }
}

// --- queries ---------------------------------------------------------------------------------------------------------

namespace {
void sortUnique(std::vector<Collider2D*>& v, uint32_t (*serial)(const Collider2D*)) {
  std::sort(v.begin(), v.end(), [serial](const Collider2D* a, const Collider2D* b) { return serial(a) < serial(b); });
  v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

uint32_t Physics2D::serialOf(const Collider2D* c) { return c->serial_; }

std::vector<Collider2D*> Physics2D::overlapPoint(Vec2 p) {
  std::vector<Collider2D*> out;
  if (!finite(p)) return out;
  sync();
  std::vector<b2Fixture*> found;
  QueryInto q(found);
  b2AABB box;
  box.lowerBound = {p.x - 0.001f, p.y - 0.001f};
  box.upperBound = {p.x + 0.001f, p.y + 0.001f};
  world_->QueryAABB(&q, box);
  for (b2Fixture* f : found)
    if (f->TestPoint(b2(p))) out.push_back(colliderOf(f));
  sortUnique(out, &Physics2D::serialOf);
  return out;
}

std::vector<Collider2D*> Physics2D::overlapShape(const b2Shape& shape) {
  std::vector<Collider2D*> out;
  sync();
  b2Transform id;
  id.SetIdentity();
  b2AABB box;
  shape.ComputeAABB(&box, id, 0);
  std::vector<b2Fixture*> found;
  QueryInto q(found);
  world_->QueryAABB(&q, box);
  for (b2Fixture* f : found) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
      if (b2TestOverlap(box, f->GetAABB(i)) && b2TestOverlap(&shape, 0, f->GetShape(), i, id, xf)) {
        out.push_back(colliderOf(f));
        break;
      }
  }
  sortUnique(out, &Physics2D::serialOf);
  return out;
}

std::vector<Collider2D*> Physics2D::overlapBox(Vec2 center, Vec2 size, float angleDeg) {
  if (!finite(center) || !finite(size) || !std::isfinite(angleDeg) || !(size.x > 0 && size.y > 0)) return {};
  b2PolygonShape s;
  s.SetAsBox(std::max(size.x * 0.5f, kMinEdge), std::max(size.y * 0.5f, kMinEdge), b2(center), angleDeg * kDeg2Rad);
  return overlapShape(s);
}

std::vector<Collider2D*> Physics2D::overlapCircle(Vec2 center, float radius) {
  if (!finite(center) || !(radius > 0) || !std::isfinite(radius)) return {};
  b2CircleShape s;
  s.m_p = b2(center);
  s.m_radius = radius;
  return overlapShape(s);
}

Physics2D::RayHit Physics2D::raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                     const std::function<bool(const Collider2D&)>& accept, bool fresh,
                                     float likelyWithin) {
  RayHit hit;
  hit.distance = maxDistance;
  const Vec2 d = direction.normalized();
  if (!finite(origin) || !std::isfinite(maxDistance) || maxDistance <= 0 || d.length() == 0) return hit;
  if (fresh) sync();
  else if (earlyPending_) {  // the shapes the load built are not there yet
    hit.point = origin + d * maxDistance;
    return hit;
  }
  struct Nearest : b2RayCastCallback {
    const std::function<bool(const Collider2D&)>* accept;
    Collider2D* best = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      Collider2D* c = colliderOf(f);
      if (!c || (*accept && !(*accept)(*c))) return -1;  // look past it
      if (frac < fraction || !best) best = c, point = p, normal = n, fraction = frac;
      return frac;  // nothing farther than this can be nearer
    }
  } cb;
  cb.accept = &accept;
  const Vec2 end = origin + d * maxDistance;
  // What b2World::RayCast does, with the ray's reach as a parameter: a hit within a shorter reach is the nearest hit
  // of the whole ray too (the fraction of a hit depends on the end points only, and fat boxes leave a wide margin to
  // the pruning), so a near guess saves walking the tree along the rest; with no hit there, the whole ray is cast.
  struct Walk {
    const b2BroadPhase* bp;
    Nearest* cb;
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
      const auto* proxy = static_cast<const b2FixtureProxy*>(bp->GetUserData(proxyId));
      b2RayCastOutput out;
      if (!proxy->fixture->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
      const b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
      return cb->ReportFixture(proxy->fixture, point, out.normal, out.fraction);
    }
  } walk{&world_->GetContactManager().m_broadPhase, &cb};
  b2RayCastInput in;
  in.p1 = b2(origin);
  in.p2 = b2(end);
  in.maxFraction = likelyWithin > 0 ? std::min(likelyWithin / maxDistance, 1.0f) : 1.0f;
  walk.bp->RayCast(&walk, in);
  if (!cb.best && in.maxFraction < 1.0f) {
    in.maxFraction = 1.0f;
    walk.bp->RayCast(&walk, in);
  }
  if (cb.best) {
    hit.collider = cb.best;
    hit.point = vec(cb.point);
    hit.normal = vec(cb.normal);
    hit.distance = cb.fraction * maxDistance;
  } else {
    hit.point = end;
  }
  return hit;
}

// --- determinism -----------------------------------------------------------------------------------------------------

uint64_t Physics2D::stateHash() const {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the bit patterns
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  auto mixf = [&mix](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    mix(u);
  };
  mix(uint32_t(bodies_.size()));
  for (const Rigidbody2D* rb : bodies_) {
    const b2Body* b = rb->body_;
    mix(uint32_t(b->GetType()));
    mixf(b->GetPosition().x);
    mixf(b->GetPosition().y);
    mixf(b->GetAngle());
    mixf(b->GetLinearVelocity().x);
    mixf(b->GetLinearVelocity().y);
    mixf(b->GetAngularVelocity());
  }
  return h;
}

}  // namespace ke
