// Contact reports: what touches after a step, compared with what was reported before, delivered to both sides.
#include <algorithm>
#include <cstring>

#include "engine/engine.hpp"
#include "engine/physics/box2d_bridge.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace ke {

using namespace b2bridge;

void Physics2D::addPair(const Pair& p) {
  auto [it, added] = pairs_.insert_or_assign(p.key, p);
  if (!added) return;
  p.a->pairKeys_.push_back(p.key);
  p.b->pairKeys_.push_back(p.key);
}

Physics2D::PairMap::iterator Physics2D::erasePair(PairMap::iterator it) {
  const uint64_t key = it->first;
  for (Collider2D* c : {it->second.a, it->second.b}) {
    auto& keys = c->pairKeys_;
    auto k = std::find(keys.begin(), keys.end(), key);
    if (k != keys.end()) {
      *k = keys.back();
      keys.pop_back();
    }
  }
  return pairs_.erase(it);
}

void Physics2D::pairKeysOf(const GameObject& o, std::vector<uint64_t>& out) const {
  out.clear();
  for (const auto& comp : o.components())
    if (comp->type().isA(typeOf<Collider2D>())) {
      const auto& keys = static_cast<const Collider2D&>(*comp).pairKeys_;
      out.insert(out.end(), keys.begin(), keys.end());
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void Physics2D::gatherTouches() {
  uint32_t seq = uint32_t(touches_.size());
  for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
    if (!k->IsTouching()) continue;
    Collider2D* x = colliderOf(k->GetFixtureA());
    Collider2D* y = colliderOf(k->GetFixtureB());
    if (!x || !y || x == y) continue;
    Touch t;
    bool trigger = k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor();
    if (x->serial_ > y->serial_) std::swap(x, y);
    t.pair = {pairKey(x->serial_, y->serial_), x, y, trigger};
    t.contact = k;
    t.seq = seq++;
    touches_.push_back(t);
  }
}

namespace {
constexpr uint32_t kTriggerHooks = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;
}  // namespace

int Physics2D::filterSlot(const char* tag) {
  for (size_t i = 0; i < filterTags_.size(); ++i)
    if (std::strcmp(filterTags_[i], tag) == 0) return int(i);
  filterTags_.push_back(tag);
  return int(filterTags_.size() - 1);
}

// The targets deliverSide walks, and what their components' trigger hooks may act on.
void Physics2D::workOutHearing(ColliderRun& run, const Collider2D& c) {
  const GameObject* targets[2] = {&c.gameObject(), nullptr};
  if (Rigidbody2D* rb = c.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  uint64_t hears = 0;
  for (const GameObject* o : targets) {
    if (!o || !(o->hookMask() & kTriggerHooks)) continue;
    for (const auto& comp : o->components()) {
      if (!(comp->hooks() & kTriggerHooks)) continue;
      const char* only = comp->type().triggerTag;
      const int slot = only ? filterSlot(only) : -1;
      hears |= slot < 0 || slot >= 63 ? kHearsAll : tagBit(slot);
    }
  }
  run.hears = hears;
  run.tagSlot = -1;
  const std::string& tag = c.gameObject().tag;
  for (size_t i = 0; i < filterTags_.size() && i < 63; ++i)
    if (tag == filterTags_[i]) run.tagSlot = int(i);
  run.hearEpoch = listenEpoch();
  run.hearTags = filterTags_.size();
}

Physics2D::ColliderRun& Physics2D::hearingOf(const Collider2D& c) {
  ColliderRun& run = runs_[c.syncRun_];
  if (run.hearEpoch != listenEpoch() || run.hearTags != filterTags_.size()) workOutHearing(run, c);
  return run;
}

bool Physics2D::quietPair(const Collider2D& x, const Collider2D& y) {
  const ColliderRun& hy = hearingOf(y);
  const ColliderRun& hx = hearingOf(x);  // after y's: a tag y's hooks brought in is known to x's too
  if (hy.hearTags != filterTags_.size()) hearingOf(y);
  return !(hx.hears & (kHearsAll | tagBit(hy.tagSlot))) && !(hy.hears & (kHearsAll | tagBit(hx.tagSlot)));
}

void Physics2D::gatherLoud() {
  const uint64_t listen = listenEpoch();
  if (loudEpoch_ == listen && loudVersion_ == collidersVersion_ && loudTags_ == filterTags_.size()) return;
  // Working out one run can bring in a tag that changes another's slot: until nothing new comes in.
  size_t tags;
  do {
    tags = filterTags_.size();
    loud_.clear();
    for (Collider2D* c : colliders_) {
      const ColliderRun& h = hearingOf(*c);
      if (h.hears || h.tagSlot >= 0) loud_.push_back(c);
    }
  } while (tags != filterTags_.size());
  loudEpoch_ = listen;
  loudVersion_ = collidersVersion_;
  loudTags_ = filterTags_.size();
  ++loudGathered_;
}

const std::vector<Physics2D::LoudChild>& Physics2D::loudChildren() {
  if (loudChildrenOf_ == fixturesVersion_ && loudChildrenGathered_ == loudGathered_) return loudChildren_;
  loudChildren_.clear();
  for (const Collider2D* y : loud_)
    for (b2Fixture* g : y->fixtures_)
      for (int32 j = 0; j < g->GetShape()->GetChildCount(); ++j) loudChildren_.push_back({&g->GetAABB(j), g, y, y->body_});
  loudChildrenOf_ = fixturesVersion_;
  loudChildrenGathered_ = loudGathered_;
  return loudChildren_;
}

// Box2D only makes contacts that involve a dynamic body. Triggers must also see kinematic bodies (and kinematic
// triggers must see static and kinematic shapes), so those pairs are tested here. Pairs no component would hear
// about (plain walls under the camera's zones, which listen for the craft only) are left out: their reports would
// reach nobody. A trigger that hears nothing from untagged others is tested only against the colliders some report
// could reach, instead of everything under it: an overlap needs the two boxes to overlap, whichever way the
// candidates are found, and the order they are met in only numbers touches of one pair.
void Physics2D::overlapPass() {
  uint32_t seq = uint32_t(touches_.size());  // runs before the step, on the poses it starts from
  // The runs (and so the hearing) are as the sync just left them; stale ones (a body type changed) look again.
  const bool runsFresh = runsEpoch_ == engine_.world().hierarchyEpoch() + bodyEpoch_ && runsVersion_ == collidersVersion_;
  if (runsFresh) gatherLoud();
  for (Rigidbody2D* rb : bodies_) {
    b2Body* kb = rb->body_;
    if (kb->GetType() != b2_kinematicBody) continue;
    for (b2Fixture* f = kb->GetFixtureList(); f; f = f->GetNext()) {
      Collider2D* fx = colliderOf(f);
      const bool fromLoud = runsFresh && fx && !(hearingOf(*fx).hears & kHearsAll);
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        scratchFixtures_.clear();
        if (fromLoud) {
          // Each loud fixture once, when one of its children's boxes meets this one, in the order of loud_.
          const b2AABB& box = f->GetAABB(i);
          const b2Fixture* last = nullptr;
          for (const LoudChild& y : loudChildren()) {
            if (y.fixture == last || y.collider == fx || y.body == kb) continue;
            if (b2TestOverlap(box, *y.box)) {
              scratchFixtures_.push_back(y.fixture);
              last = y.fixture;
            }
          }
        } else {
          QueryInto q(scratchFixtures_);
          world_->QueryAABB(&q, f->GetAABB(i));
        }
        for (b2Fixture* g : scratchFixtures_) {
          b2Body* gb = g->GetBody();
          if (gb == kb || gb->GetType() == b2_dynamicBody) continue;
          if (!f->IsSensor() && !g->IsSensor()) continue;
          const int16 ga = f->GetFilterData().groupIndex;
          if (ga < 0 && ga == g->GetFilterData().groupIndex) continue;
          Collider2D* x = colliderOf(f);
          Collider2D* y = colliderOf(g);
          if (!x || !y || x == y) continue;
          if (runsFresh && quietPair(*x, *y)) continue;
          if (!overlapMemo_.overlaps(*f, i, *g, x->buildId_, y->buildId_)) continue;
          if (x->serial_ > y->serial_) std::swap(x, y);
          Touch t;
          t.pair = {pairKey(x->serial_, y->serial_), x, y, true};
          t.seq = seq++;
          touches_.push_back(t);
        }
      }
    }
  }
  overlapMemo_.endPass();
}

// Old reported pairs against this step's touches, both sorted by key: leaves, enters and stays.
void Physics2D::diffTouches() {
  std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) {
    return a.pair.key != b.pair.key ? a.pair.key < b.pair.key : a.seq < b.seq;
  });
  events_.clear();
  points_.clear();
  auto velocity = [](const Collider2D* c) { return c->rb_ && c->rb_->body_ ? c->rb_->prevVel_ : Vec2{}; };
  auto push = [this, &velocity](Kind kind, const Pair& p, size_t firstTouch, size_t endTouch) {
    Event ev;
    ev.kind = kind;
    ev.pair = p;
    ev.serialA = p.a->serial_;
    ev.serialB = p.b->serial_;
    if (kind == Kind::Enter && !p.trigger) {
      ev.firstPoint = uint32_t(points_.size());
      for (size_t t = firstTouch; t < endTouch; ++t) {
        b2Contact* k = touches_[t].contact;
        if (!k) continue;
        b2WorldManifold wm;
        k->GetWorldManifold(&wm);
        bool flip = colliderOf(k->GetFixtureA()) != p.a;
        Vec2 n = flip ? Vec2{-wm.normal.x, -wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
        for (int32 i = 0; i < k->GetManifold()->pointCount; ++i)
          points_.push_back({{wm.points[i].x, wm.points[i].y}, n, wm.separations[i]});
      }
      ev.pointCount = uint32_t(points_.size()) - ev.firstPoint;
      ev.relVel = velocity(p.b) - velocity(p.a);
    }
    events_.push_back(ev);
  };
  const uint64_t listen = listenEpoch();
  auto i = pairs_.begin();
  size_t j = 0;
  while (i != pairs_.end() || j < touches_.size()) {
    size_t end = j;
    while (end < touches_.size() && touches_[end].pair.key == touches_[j].pair.key) ++end;
    // A trigger flag seen on any of the pair's touches makes it a trigger pair.
    bool trigger = false;
    for (size_t t = j; t < end; ++t) trigger = trigger || touches_[t].pair.trigger;
    if (j < touches_.size()) touches_[j].pair.trigger = trigger;
    if (j >= touches_.size() || (i != pairs_.end() && i->first < touches_[j].pair.key)) {
      push(Kind::Exit, i->second, 0, 0);
      ++i;
    } else if (i == pairs_.end() || touches_[j].pair.key < i->first) {
      push(Kind::Enter, touches_[j].pair, j, end);
      j = end;
    } else {
      if (i->second.trigger != trigger) {
        push(Kind::Exit, i->second, 0, 0);
        push(Kind::Enter, touches_[j].pair, j, end);
      } else if (trigger) {
        // Most stays (the camera's zones over the walls) reach nobody who acts on them: marked, not delivered.
        Pair& q = i->second;
        if (q.heardEpoch != listen) {
          q.heard = stayHeard(q);
          q.heardEpoch = listen;
        }
        push(Kind::Stay, q, 0, 0);
        if (!q.heard) events_.back().quietEpoch = listen;
      }
      ++i;
      j = end;
    }
  }
}

void Physics2D::dispatchEvents() {
  dispatchEpoch_ = epoch_;
  ++depth_;
  for (size_t k = 0; k < events_.size() && !stale(); ++k) {
    // Still nobody to act on it: a report earlier in this round changed nothing it depends on.
    if (events_[k].quietEpoch == listenEpoch()) continue;
    const Event ev = events_[k];
    const Pair& p = ev.pair;
    if (ev.kind == Kind::Enter) {
      // Still the same two colliders in the simulation (a report may have removed either).
      if (p.a->serial_ != ev.serialA || p.b->serial_ != ev.serialB) continue;
      addPair(p);
      deliver(Kind::Enter, p, &ev);
    } else if (ev.kind == Kind::Stay) {
      if (findPair(p.key) == pairs_.end()) continue;
      deliver(Kind::Stay, p, &ev);
    } else {
      auto it = findPair(p.key);
      if (it == pairs_.end()) continue;
      Pair gone = it->second;
      erasePair(it);
      deliver(Kind::Exit, gone, &ev);
    }
    flushExits();
  }
  --depth_;
  if (stale()) pendingExits_.clear();
}

// Leaves of a collider that left the simulation; reported once the current report is done.
void Physics2D::endPairsOf(Collider2D& c) {
  // In key order, as a walk over every pair would find them.
  std::vector<uint64_t> keys = c.pairKeys_;
  std::sort(keys.begin(), keys.end());
  for (uint64_t key : keys) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    pendingExits_.push_back(it->second);
    erasePair(it);
  }
}

void Physics2D::flushExits() {
  while (!pendingExits_.empty() && !stale()) {
    Pair p = pendingExits_.front();
    pendingExits_.erase(pendingExits_.begin());
    deliver(Kind::Exit, p, nullptr);
  }
}

void Physics2D::deliver(Kind kind, const Pair& p, const Event* ev) {
  if (p.trigger) {
    deliverSide(kind, true, *p.a, *p.b, nullptr);
    if (!stale()) deliverSide(kind, true, *p.b, *p.a, nullptr);
    return;
  }
  if (kind == Kind::Stay) return;
  Collision2D ca, cb;
  ca.collider = p.b;
  ca.ownCollider = p.a;
  ca.gameObject = &p.b->gameObject();
  ca.rigidbody = p.b->attachedRigidbody();
  cb.collider = p.a;
  cb.ownCollider = p.b;
  cb.gameObject = &p.a->gameObject();
  cb.rigidbody = p.a->attachedRigidbody();
  if (ev && kind == Kind::Enter) {
    for (uint32_t i = 0; i < ev->pointCount; ++i) {
      const ContactPoint2D& cp = points_[ev->firstPoint + i];
      ca.contacts.push_back({cp.point, -cp.normal, cp.separation});
      cb.contacts.push_back(cp);
    }
    ca.relativeVelocity = ev->relVel;
    cb.relativeVelocity = -ev->relVel;
  }
  deliverSide(kind, false, *p.a, *p.b, &ca);
  if (!stale()) deliverSide(kind, false, *p.b, *p.a, &cb);
}

uint64_t Physics2D::listenEpoch() const { return engine_.world().hierarchyEpoch() + epoch_; }

bool Physics2D::stayHeard(const Pair& p) const {
  return sideHears(*p.a, *p.b, kHookTriggerStay) || sideHears(*p.b, *p.a, kHookTriggerStay);
}

// Whether a report to `self` about `other` reaches a component that may act on it: the targets deliverSide walks,
// less the components whose type only acts on others of a given tag.
bool Physics2D::sideHears(const Collider2D& self, const Collider2D& other, uint32_t hook) {
  const GameObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  const std::string& otherTag = other.gameObject().tag;
  for (const GameObject* o : targets) {
    if (!o || !(o->hookMask() & hook)) continue;
    for (const auto& comp : o->components()) {
      if (!(comp->hooks() & hook)) continue;
      const char* only = comp->type().triggerTag;
      if (!only || otherTag == only) return true;
    }
  }
  return false;
}

// To every component of the collider's object and, when it differs, of the object of the body it belongs to.
void Physics2D::deliverSide(Kind kind, bool trigger, Collider2D& self, Collider2D& other, const Collision2D* col) {
  GameObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  // Only components whose type overrides the hook hear it: for the others the call would do nothing.
  const uint32_t hook = trigger ? (kind == Kind::Enter ? kHookTriggerEnter : kind == Kind::Stay ? kHookTriggerStay : kHookTriggerExit)
                                : (kind == Kind::Enter ? kHookCollisionEnter : kind == Kind::Exit ? kHookCollisionExit : 0u);
  for (GameObject* o : targets) {
    if (!o) continue;
    if (!(o->hookMask() & hook)) continue;
    for (size_t i = 0;; ++i) {
      if (stale() || o->destroyed() || !o->activeInHierarchy() || i >= o->components().size()) break;
      Component* comp = o->components()[i].get();
      if (!(comp->hooks() & hook)) continue;
      if (trigger) {
        if (const char* only = comp->type().triggerTag; only && other.gameObject().tag != only) continue;
        if (kind == Kind::Enter) comp->onTriggerEnter(other);
        else if (kind == Kind::Stay) comp->onTriggerStay(other);
        else comp->onTriggerExit(other);
      } else {
        if (kind == Kind::Enter) comp->onCollisionEnter(*col);
        else if (kind == Kind::Exit) comp->onCollisionExit(*col);
      }
    }
    if (stale()) return;
  }
}

}  // namespace ke
