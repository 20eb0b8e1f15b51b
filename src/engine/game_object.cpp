/*
 * Keeps the object tree and its transforms, with world values computed on demand and cached. A
 * write marks the object and its descendants dirty; the next read walks up the parents and stores
 * the result. Activation, hierarchy changes and new components are passed on to the World, which
 * also collects the notices of watched transforms.
 */
#include "engine/game_object.hpp"

#include <algorithm>

#include "engine/schema.hpp"
#include "engine/world.hpp"

namespace ke {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}
GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return world_->engine(); }

void GameObject::setActive(bool on) {
  if (activeSelf_ == on || destroyed_) return;
  activeSelf_ = on;
  // Before the commit only the flag is recorded. A root counts as having an active parent.
  if (live_) world_->propagateActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::markDirty() {
  worldDirty_ = true;
  if (watched_) {
    watched_ = false;
    // A watch from an older generation is disarmed without a notice.
    if (watchGen_ == world_->watchGen_) world_->transformNotices_.push_back(watchCookie_);
  }
  for (GameObject* c : children_)
    if (!c->worldDirty_) c->markDirty();
}

void GameObject::watchTransform(uint32_t cookie) const {
  // A dirty object must be refreshed first: moved() skips dirty ones, so a watch armed on one
  // would miss the next write. Arming again replaces the earlier cookie.
  if (worldDirty_) refreshWorld();
  watched_ = true;
  watchCookie_ = cookie;
  watchGen_ = world_->watchGen_;
}

// The whole chain is walked from this object up, as an uncached read would, so the numbers do not depend on what was
// read before. The parent is refreshed first: a clean object always has clean ancestors.
void GameObject::refreshWorld() const {
  if (parent_ && parent_->worldDirty_) parent_->refreshWorld();
  Vec3 p = localPos_;
  Quat q = localRot_;
  Vec3 s = localScale_;
  for (const GameObject* o = parent_; o; o = o->parent_) {
    // Scale, then rotate, then shift: local (1,0,0) under an unrotated parent at (5,0,0) with
    // scale 2 gives (7,0,0).
    p = o->localRot_.rotate(Vec3::scaled(o->localScale_, p)) + o->localPos_;
    q = o->localRot_ * q;
    s = Vec3::scaled(o->localScale_, s);
  }
  worldPos_ = p;
  worldRot_ = q;
  worldScale_ = s;
  worldDirty_ = false;
}

// A collapsed axis yields 0 instead of infinity, so values along it become 0.
static float safeInv(float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; }

Vec3 GameObject::transformPoint(Vec3 local) const { return position() + rotation().rotate(Vec3::scaled(lossyScale(), local)); }

Vec3 GameObject::inverseTransformPoint(Vec3 w) const {
  Vec3 s = lossyScale();
  // Undoes transformPoint in reverse order: x = 7 under that parent gives (7 - 5) / 2 = 1.
  Vec3 r = rotation().inverse().rotate(w - position());
  return {r.x * safeInv(s.x), r.y * safeInv(s.y), r.z * safeInv(s.z)};
}

void GameObject::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void GameObject::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    const GameObject* next = nullptr;
    // The first match is final: with two children named A, "A/B" searches only the first. An empty
    // path returns null.
    for (GameObject* c : cur->children_)
      if (!c->destroyed_ && c->name == seg) { next = c; break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

void GameObject::setParent(GameObject* p, bool keepWorld) {
  // Parenting to itself or a descendant would form a loop that the parent walks never leave.
  if (p == parent_ || p == this || (p && p->isDescendantOf(this))) return;
  // Read before relinking, since afterwards they would be computed through the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  ++poseVersion_;
  ++scaleVersion_;
  world_->hierarchyChanged();
  // The reads above left this object clean, so this does mark it, which is needed as the new
  // parent may be dirty.
  moved();
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent of scale 2 becomes local 3.
    setLocalScale({ws.x * safeInv(ps.x), ws.y * safeInv(ps.y), ws.z * safeInv(ps.z)});
  }
  if (live_) world_->propagateActive(this, p ? p->activeInHierarchy_ : true);
}

int GameObject::siblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i] == this) return int(i);
  return 0;
}

void GameObject::setSiblingIndex(int i) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // The index counts places after removal: moving A to 2 in A, B, C gives B, C, A.
  i = std::clamp(i, 0, int(sib.size()));
  sib.insert(sib.begin() + i, this);
}

bool GameObject::isDescendantOf(const GameObject* o) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == o) return true;
  return false;
}

std::string GameObject::path() const {
  std::string s = name;
  for (const GameObject* p = parent_; p; p = p->parent_) s = p->name + "/" + s;
  return s;
}

Component* GameObject::getComponent(const ComponentType& t) const {
  for (auto& c : components_)
    if (c->type().isA(t)) return c.get();
  return nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Ownership passes to the object before the world is told, so the component is already in the
  // list when it is attached. The list may reallocate, but raw stays valid.
  components_.push_back(std::move(c));
  world_->attachComponent(this, raw);
  return raw;
}

}  // namespace ke
