// Keeping Box2D in step with the components: bodies, their mass, teleports and write-back; colliders' fixtures.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/engine.hpp"
#include "engine/physics/box2d_bridge.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics2d_early.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke {

using namespace b2bridge;

namespace {

// A collider's frame inside its body's frame (the body's own scale stretches the offsets of its children).
// Built from local transforms, so it does not drift while the body moves.
ShapePose relativePose(const GameObject& col, const GameObject& bodyObj) {
  ShapePose pose;
  Vec3 s = col.lossyScale();
  pose.scale = {s.x, s.y};
  if (&col == &bodyObj) return pose;
  Vec3 p = col.localPosition();
  Quat q = col.localRotation();
  for (const GameObject* o = col.parent(); o && o != &bodyObj; o = o->parent()) {
    p = o->localRotation().rotate(Vec3::scaled(o->localScale(), p)) + o->localPosition();
    q = o->localRotation() * q;
  }
  Vec3 bs = bodyObj.lossyScale();
  pose.pos = {p.x * bs.x, p.y * bs.y};
  pose.angle = zAngle(q);
  return pose;
}

// Sums of the write counters along a collider's chain: `pose` covers what relativePose reads (local poses and scales
// from the collider up to its body, scales from the body up to the root), `world` every write up to the root. The
// counters only grow, so an unchanged sum over an unchanged chain means nothing it covers was written.
struct ChainSig {
  uint64_t pose = 0, world = 0;
};
ChainSig chainSignature(const GameObject& col, const GameObject& bodyObj) {
  ChainSig sig;
  const GameObject* o = &col;
  for (; o && o != &bodyObj; o = o->parent()) sig.pose += uint64_t(o->poseVersion()) + o->scaleVersion();
  for (; o; o = o->parent()) {
    sig.pose += o->scaleVersion();
    sig.world += o->poseVersion();
  }
  sig.world += sig.pose;
  return sig;
}

}  // namespace

// --- bodies ----------------------------------------------------------------------------------------------------------

namespace {
Rigidbody2D::Applied sanitized(const Rigidbody2D& rb, std::string& error) {
  Rigidbody2D::Applied a;
  a.type = rb.bodyType;
  a.freezeRotation = rb.freezeRotation;
  a.continuous = rb.continuous;
  auto pick = [&error](float v, float fallback, bool ok, const char* name) {
    if (ok) return v;
    if (error.empty()) error = std::string(name) + " " + std::to_string(v) + " is out of range; using " + std::to_string(fallback);
    return fallback;
  };
  a.mass = pick(rb.mass, 1, rb.mass > 0 && std::isfinite(rb.mass), "mass");
  a.gravityScale = pick(rb.gravityScale, 1, std::isfinite(rb.gravityScale), "gravityScale");
  a.linearDrag = pick(rb.linearDrag, 0, rb.linearDrag >= 0 && std::isfinite(rb.linearDrag), "linearDrag");
  a.angularDrag = pick(rb.angularDrag, 0.05f, rb.angularDrag >= 0 && std::isfinite(rb.angularDrag), "angularDrag");
  return a;
}
}  // namespace

void Physics2D::addBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  rb.phys_ = this;
  std::string err;
  Rigidbody2D::Applied a = sanitized(rb, err);
  if (!err.empty() && err != rb.lastError_) engine_.log().error(where(rb) + err);
  rb.lastError_ = err;
  const GameObject& o = rb.gameObject();
  Vec3 p = o.position();
  Quat q = o.rotation();
  b2BodyDef def;
  def.type = b2Type(a.type);
  def.position = {p.x, p.y};
  def.angle = std::isfinite(zAngle(q)) ? zAngle(q) : 0.0f;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) def.position = {0, 0};
  def.linearVelocity = b2(rb.vel_);
  def.angularVelocity = rb.angVel_;
  def.linearDamping = a.linearDrag;
  def.angularDamping = a.angularDrag;
  def.gravityScale = a.gravityScale;
  def.fixedRotation = a.freezeRotation;
  def.bullet = a.continuous;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  if (earlyPending_) dropLoadBuild();  // it would come before the load's static bodies
  rb.applied_ = a;
  rb.seenPos_ = {p.x, p.y};
  rb.seenRot_ = q;
  createBody(rb, def);
  bodies_.push_back(&rb);
  ++bodyEpoch_;
}

void Physics2D::createBody(Rigidbody2D& rb, const b2BodyDef& def) {
  if (early_->open) early_->births.push_back({&rb, def, rb.applied_, rb.seenPos_, rb.seenRot_});
  rb.body_ = world_->CreateBody(&def);
  applyMass(rb);
}

void Physics2D::removeBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  if (earlyPending_) dropLoadBuild();
  closeBirths();
  rb.hasMovePos_ = rb.hasMoveRot_ = false;
  b2Vec2 v = rb.body_->GetLinearVelocity();
  rb.vel_ = {v.x, v.y};
  rb.angVel_ = rb.body_->GetAngularVelocity();
  // Its colliders lose their fixtures with it; those that stay rebind at the next sync, keeping their contacts.
  for (Collider2D* c : colliders_)
    if (c->rb_ == &rb) {
      c->fixtures_.clear();
      c->body_ = nullptr;
      c->rb_ = nullptr;
      c->hasBuilt_ = false;
      ++fixturesVersion_;
    }
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  std::erase(bodies_, &rb);
  ++bodyEpoch_;
}

// The body gets exactly its `mass`; its solid shapes (density 1) give the centre and the shape of the inertia.
void Physics2D::applyMass(Rigidbody2D& rb) {
  rb.massDirty_ = false;
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  float m0 = 0, i0 = 0;
  b2Vec2 c0(0, 0);
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() == 0) continue;
    b2MassData md;
    f->GetMassData(&md);
    m0 += md.mass;
    c0 += md.mass * md.center;
    i0 += md.I;
  }
  float m = rb.applied_.mass;
  b2MassData out;
  out.mass = m;
  if (m0 > 0) {
    c0 *= 1.0f / m0;
    float cc = b2Dot(c0, c0);
    float iCentre = std::max(i0 - m0 * cc, 0.0f) * (m / m0);
    out.center = c0;
    out.I = iCentre + m * cc;
    if (iCentre <= 0) out.I = m * (0.5f + cc);
  } else {
    out.center = {0, 0};
    out.I = m * 0.5f;  // no solid shape: as a unit disc
  }
  b->SetMassData(&out);
}

void Physics2D::syncBody(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  Rigidbody2D::Applied& had = rb.applied_;
  // Fields just as applied (the usual case) are in range, since what was applied always is: they pass unchanged.
  const bool asApplied = rb.bodyType == had.type && rb.freezeRotation == had.freezeRotation &&
                         rb.continuous == had.continuous && rb.mass == had.mass && rb.gravityScale == had.gravityScale &&
                         rb.linearDrag == had.linearDrag && rb.angularDrag == had.angularDrag;
  Rigidbody2D::Applied want = had;
  if (asApplied) {
    if (!rb.lastError_.empty()) rb.lastError_.clear();
  } else {
    std::string err;
    want = sanitized(rb, err);
    if (err != rb.lastError_) {
      if (!err.empty()) engine_.log().error(where(rb) + err);
      rb.lastError_ = err;
    }
  }
  const GameObject& o = rb.gameObject();
  Vec3 p = o.position();
  Quat q = o.rotation();
  bool moved = !(p.x == rb.seenPos_.x && p.y == rb.seenPos_.y);
  bool turned = !sameRot(q, rb.seenRot_);
  if ((!(want == had) || ((moved || turned) && std::isfinite(p.x) && std::isfinite(p.y))) && checkingOnly()) return;
  if (want.type != had.type) {
    b->SetType(b2Type(want.type));
    rb.massDirty_ = true;
  }
  if (want.freezeRotation != had.freezeRotation) {
    b->SetFixedRotation(want.freezeRotation);
    rb.massDirty_ = true;
  }
  if (want.continuous != had.continuous) b->SetBullet(want.continuous);
  if (want.gravityScale != had.gravityScale) b->SetGravityScale(want.gravityScale);
  if (want.linearDrag != had.linearDrag) b->SetLinearDamping(want.linearDrag);
  if (want.angularDrag != had.angularDrag) b->SetAngularDamping(want.angularDrag);
  if (want.mass != had.mass) rb.massDirty_ = true;
  had = want;

  // Someone moved the transform (or a parent): teleport.
  if ((moved || turned) && std::isfinite(p.x) && std::isfinite(p.y)) {
    float a = turned ? zAngle(q) : b->GetAngle();
    b->SetTransform({p.x, p.y}, std::isfinite(a) ? a : b->GetAngle());
    b->SetAwake(true);
  }
  rb.seenPos_ = {p.x, p.y};
  rb.seenRot_ = q;
}

// Dynamic bodies own their pose. A kinematic or static body whose transform an ancestor's write-back just moved
// rides along: it keeps its own motion of this step on top, and its body is put there at once.
void Physics2D::writeBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    GameObject& o = rb->gameObject();
    Vec3 cur = o.position();
    Quat curRot = o.rotation();
    bool carried = !(cur.x == rb->seenPos_.x && cur.y == rb->seenPos_.y) || !sameRot(curRot, rb->seenRot_);
    b2Vec2 p = b->GetPosition();
    if (b->GetType() != b2_dynamicBody && carried) {
      b2Vec2 d = p - b2(rb->prePos_);
      float turn = b->GetAngle() - rb->preAngle_;
      if (d.x != 0 || d.y != 0) o.setPosition({cur.x + d.x, cur.y + d.y, cur.z});  // no write, no rounding drift
      if (turn != 0) o.setRotation(Quat::fromZ((zAngle(curRot) + turn) * kRad2Deg));
      Vec3 at = o.position();
      float a = zAngle(o.rotation());
      if (std::isfinite(at.x) && std::isfinite(at.y)) b->SetTransform({at.x, at.y}, std::isfinite(a) ? a : b->GetAngle());
    } else if (b->GetType() != b2_staticBody) {
      o.setPosition({p.x, p.y, cur.z});
      o.setRotation(Quat::fromZ(b->GetAngle() * kRad2Deg));
    } else {
      continue;
    }
    Vec3 now = o.position();
    rb->seenPos_ = {now.x, now.y};
    rb->seenRot_ = o.rotation();
  }
}

// --- colliders -------------------------------------------------------------------------------------------------------

void Physics2D::addCollider(Collider2D& c) {
  if (c.serial_) return;
  c.phys_ = this;
  c.serial_ = nextSerial_++;
  c.pairKeys_.clear();  // a newcomer is in no pair (keys left from another physics module mean nothing here)
  unbuilt(c);
  colliders_.push_back(&c);
  ++collidersVersion_;
}

// As a collider enters the simulation: nothing built, everything to look at.
void Physics2D::unbuilt(Collider2D& c) {
  c.fixtures_.clear();
  ++fixturesVersion_;
  c.hasBuilt_ = false;
  c.foundEpoch_ = ~0ull;
  c.poseReusable_ = false;
  c.fieldsDirty_ = true;
  c.rb_ = nullptr;
  c.body_ = nullptr;
  c.ownBody_ = false;
}

void Physics2D::removeCollider(Collider2D& c) {
  if (!c.serial_) return;
  if (earlyPending_) dropLoadBuild();
  destroyFixtures(c);
  if (c.ownBody_ && c.body_) world_->DestroyBody(c.body_);
  c.body_ = nullptr;
  c.rb_ = nullptr;
  c.ownBody_ = false;
  c.hasBuilt_ = false;
  std::erase(colliders_, &c);
  ++collidersVersion_;
  endPairsOf(c);
  c.serial_ = 0;
  if (depth_ == 0) {
    ++depth_;
    dispatchEpoch_ = epoch_;
    flushExits();
    --depth_;
    if (stale()) pendingExits_.clear();
  }
}

void Physics2D::destroyFixtures(Collider2D& c) {
  if (c.fixtures_.empty()) return;
  for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
  c.fixtures_.clear();
  ++fixturesVersion_;
  if (c.rb_) applyMass(*c.rb_);
}

void Physics2D::reportShapeError(Collider2D& c, const std::string& reason) {
  if (reason == c.lastError_) return;  // said once until it changes
  c.lastError_ = reason;
  engine_.log().error(where(c) + reason + "; the collider is left out of the simulation");
}

void Physics2D::createFixtures(Collider2D& c) {
  b2FixtureDef def;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.isSensor = c.isTrigger;
  def.filter.groupIndex = int16(std::clamp(c.group, -32768, 32767));
  def.density = c.isTrigger ? 0.0f : 1.0f;  // triggers do not move the centre of mass
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.buildId_ = nextBuild_++;
  ++fixturesVersion_;
  auto add = [&](const b2Shape& s) {
    def.shape = &s;
    c.fixtures_.push_back(c.body_->CreateFixture(&def));
  };
  for (const ShapeSet::Polygon& poly : shapes_.polygons) {
    b2Vec2 v[kMaxPolygonPoints];
    for (int i = 0; i < poly.count; ++i) v[i] = b2(poly.points[i]);
    b2PolygonShape s;
    s.Set(v, poly.count);
    add(s);
  }
  for (const ShapeSet::Circle& ci : shapes_.circles) {
    b2CircleShape s;
    s.m_p = b2(ci.center);
    s.m_radius = ci.radius;
    add(s);
  }
  const std::vector<Vec2>& path = shapes_.path;
  size_t n = path.size();
  if (n >= 2) {
    scratchVerts_.clear();
    for (Vec2 p : path) scratchVerts_.push_back(b2(p));
    if (shapes_.pathLoop) {
      b2ChainShape s;
      s.CreateLoop(scratchVerts_.data(), int32(n));
      add(s);
    } else if (n == 2) {
      b2EdgeShape s;
      s.SetTwoSided(scratchVerts_[0], scratchVerts_[1]);
      add(s);
    } else {
      // Box2D chains are one-sided: a chain each way makes a smooth line solid from both sides.
      for (int pass = 0; pass < 2; ++pass) {
        const b2Vec2* v = scratchVerts_.data();
        b2Vec2 prev = v[0] + (v[0] - v[1]), next = v[n - 1] + (v[n - 1] - v[n - 2]);
        b2ChainShape s;
        s.CreateChain(v, int32(n), prev, next);
        add(s);
        std::reverse(scratchVerts_.begin(), scratchVerts_.end());
      }
    }
  }
  if (c.rb_) applyMass(*c.rb_);
}

void Physics2D::syncCollider(Collider2D& c) {
  GameObject& obj = c.gameObject();
  // The body only changes with the hierarchy, a new component or a body entering or leaving the simulation.
  const uint64_t epoch = engine_.world().hierarchyEpoch() + bodyEpoch_;
  const bool sameBody = c.foundEpoch_ == epoch;
  if (!sameBody) {
    Rigidbody2D* found = c.attachedRigidbody();
    if (found && !found->body_) found = nullptr;  // a body out of the simulation leaves its colliders static
    c.foundRb_ = found;
    c.foundEpoch_ = epoch;
    c.poseReusable_ = false;
  }
  Rigidbody2D* rb = c.foundRb_;
  const GameObject& bodyObj = rb ? rb->gameObject() : obj;
  const ChainSig sig = chainSignature(obj, bodyObj);
  // Nothing it is built from was written since the last look: the checks below would find nothing to do.
  if (sameBody && c.hasBuilt_ && c.poseReusable_ && !c.fieldsDirty_ && sig.pose == c.poseSig_ &&
      (rb || sig.world == c.worldSig_))
    return;
  c.fieldsDirty_ = false;
  c.worldSig_ = sig.world;

  if (rb != c.rb_ || !c.body_ || (!rb && !c.ownBody_)) {
    if (checkingOnly()) return;
    destroyFixtures(c);
    if (c.ownBody_ && c.body_) world_->DestroyBody(c.body_);
    c.body_ = nullptr;
    c.ownBody_ = false;
    c.rb_ = rb;
    c.hasBuilt_ = false;
    if (rb) {
      c.body_ = rb->body_;
    } else {
      Vec3 p = obj.position();
      Quat q = obj.rotation();
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = std::isfinite(p.x) && std::isfinite(p.y) ? b2Vec2(p.x, p.y) : b2Vec2(0, 0);
      def.angle = std::isfinite(zAngle(q)) ? zAngle(q) : 0.0f;
      c.body_ = world_->CreateBody(&def);
      c.ownBody_ = true;
      c.seenPos_ = {p.x, p.y};
      c.seenRot_ = q;
    }
  } else if (!rb) {
    Vec3 p = obj.position();
    Quat q = obj.rotation();
    bool moved = !(p.x == c.seenPos_.x && p.y == c.seenPos_.y);
    bool turned = !sameRot(q, c.seenRot_);
    float a = turned ? zAngle(q) : c.body_->GetAngle();
    if ((moved || turned) && std::isfinite(p.x) && std::isfinite(p.y) && checkingOnly()) return;
    if ((moved || turned) && std::isfinite(p.x) && std::isfinite(p.y))
      c.body_->SetTransform({p.x, p.y}, std::isfinite(a) ? a : c.body_->GetAngle());
    c.seenPos_ = {p.x, p.y};
    c.seenRot_ = q;
  }

  ShapePose pose;
  if (c.poseReusable_ && c.hasBuilt_ && sig.pose == c.poseSig_ && c.built_.size() >= 5) {
    const float* t = c.built_.data() + c.built_.size() - 5;
    pose.pos = {t[0], t[1]};
    pose.angle = t[2];
    pose.scale = {t[3], t[4]};
  } else {
    pose = relativePose(obj, bodyObj);
  }
  std::vector<float>& k = scratchParams_;
  k.clear();
  k.insert(k.end(), {c.isTrigger ? 1.0f : 0.0f, c.offset.x, c.offset.y, c.friction, c.bounciness, float(c.group)});
  c.appendShapeParams(k);
  k.insert(k.end(), {pose.pos.x, pose.pos.y, pose.angle, pose.scale.x, pose.scale.y});
  // A NaN never compares equal: such a collider is looked at (and rebuilt) every time, as it always was.
  c.poseReusable_ = std::all_of(k.begin(), k.end(), [](float v) { return v == v; });
  c.poseSig_ = sig.pose;
  if (c.hasBuilt_ && k == c.built_) return;
  if (checkingOnly()) return;

  destroyFixtures(c);
  c.built_ = k;
  c.hasBuilt_ = true;
  shapes_.clear();
  std::string err = c.buildShapes(pose, shapes_);
  if (!err.empty()) {
    reportShapeError(c, err);
    return;
  }
  c.lastError_.clear();
  createFixtures(c);
}

void Physics2D::shapeChanged(Collider2D& c) {
  if (c.syncRun_ < runs_.size()) {
    runs_[c.syncRun_].touched = true;
    touchedRuns_.push_back(c.syncRun_);
  }
}

// A collider looked at by syncCollider returns at once when its body is the same, it is built and clean, and no
// write touched its chain: what each run checks for all its colliders with one walk, in the same order. Only runs
// that may fail that check are walked: those whose object's watch went off (a write to it or an ancestor), whose
// fields were written, or that were not settled; the others would pass it untouched. A change of the hierarchy,
// of the bodies or of the colliders themselves looks at every collider and makes the runs again.
void Physics2D::syncColliders() {
  World& world = engine_.world();
  const uint64_t epoch = world.hierarchyEpoch() + bodyEpoch_;
  if (epoch != runsEpoch_ || collidersVersion_ != runsVersion_) {
    for (Collider2D* c : colliders_) syncCollider(*c);
    groupColliders(epoch);
    watchRuns();
    return;
  }
  std::vector<uint32_t>& visit = visitRuns_;
  visit.assign(restlessRuns_.begin(), restlessRuns_.end());
  visit.insert(visit.end(), touchedRuns_.begin(), touchedRuns_.end());
  for (uint32_t head : world.transformNotices())
    for (uint32_t r = head; r < runs_.size(); r = runs_[r].nextOfObj) visit.push_back(r);
  world.transformNotices().clear();
  touchedRuns_.clear();
  restlessRuns_.clear();
  if (visit.empty()) return;
  // In the runs' order, as a walk of every run meets them (write-backs come in the bodies' order, which mostly is).
  if (!std::is_sorted(visit.begin(), visit.end())) std::sort(visit.begin(), visit.end());
  visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
  for (uint32_t r : visit) {
    ColliderRun& run = runs_[r];
    const ChainSig sig = chainSignature(*run.obj, *run.bodyObj);
    if (!(run.settled && !run.touched && sig.pose == run.poseSig && (run.onBody || sig.world == run.worldSig))) {
      bool settled = true;
      for (uint32_t i = run.first; i < run.first + run.count; ++i) {
        Collider2D& c = *colliders_[i];
        syncCollider(c);
        settled = settled && c.hasBuilt_ && c.poseReusable_ && !c.fieldsDirty_;
      }
      run.poseSig = sig.pose;
      run.worldSig = sig.world;
      run.settled = settled;
      run.touched = false;
    }
    if (!run.settled) restlessRuns_.push_back(r);
    run.obj->watchTransform(run.head);
  }
}

// Every run's object armed afresh; the runs not settled are looked at every time.
void Physics2D::watchRuns() {
  World& world = engine_.world();
  world.newWatchGeneration();
  touchedRuns_.clear();
  restlessRuns_.clear();
  for (uint32_t r = 0; r < runs_.size(); ++r) {
    ColliderRun& run = runs_[r];
    if (run.head == r) run.obj->watchTransform(r);
    if (!run.settled) restlessRuns_.push_back(r);
  }
}

void Physics2D::groupColliders(uint64_t epoch) {
  runs_.clear();
  std::unordered_map<const GameObject*, uint32_t> lastRunOf;  // to chain the runs of one object
  for (uint32_t i = 0; i < colliders_.size(); ++i) {
    Collider2D& c = *colliders_[i];
    const GameObject* obj = &c.gameObject();
    const GameObject* bodyObj = c.foundRb_ ? &c.foundRb_->gameObject() : obj;
    if (runs_.empty() || runs_.back().obj != obj || runs_.back().bodyObj != bodyObj ||
        runs_.back().onBody != (c.foundRb_ != nullptr)) {
      ColliderRun run;
      run.obj = obj;
      run.bodyObj = bodyObj;
      run.first = i;
      run.onBody = c.foundRb_ != nullptr;
      run.settled = true;
      const ChainSig sig = chainSignature(*obj, *bodyObj);
      run.poseSig = sig.pose;
      run.worldSig = sig.world;
      const uint32_t r = uint32_t(runs_.size());
      auto [last, first] = lastRunOf.try_emplace(obj, r);
      run.head = first ? r : runs_[last->second].head;
      if (!first) runs_[last->second].nextOfObj = r, last->second = r;
      runs_.push_back(run);
    }
    ColliderRun& run = runs_.back();
    ++run.count;
    run.settled = run.settled && c.hasBuilt_ && c.poseReusable_ && !c.fieldsDirty_;
    c.syncRun_ = uint32_t(runs_.size() - 1);
  }
  runsEpoch_ = epoch;
  runsVersion_ = collidersVersion_;
}

void Physics2D::sync() {
  if (earlyPending_) confirmLoadBuild();
  closeBirths();
  syncAll();
}

void Physics2D::syncAll() {
  for (Rigidbody2D* rb : bodies_) syncBody(*rb);
  syncColliders();
  for (Rigidbody2D* rb : bodies_)
    if (rb->massDirty_ && !checkingOnly()) applyMass(*rb);
}

}  // namespace ke
