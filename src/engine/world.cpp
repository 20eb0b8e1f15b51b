/*
 * Owns the scene's objects and runs their life cycle. Objects are built detached, join the scene
 * through commit or commitScene, are marked by destroy and leave memory in flushDestroyed. Slots
 * with generation numbers back ObjRef, while the hook lists hold the objects that want per-frame
 * calls. Component hooks may change the world in the middle of a walk, so the loops here use
 * indexes or copied lists and test state again after a hook.
 */
#include "engine/world.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/schema.hpp"

namespace ke {

ObjRef::ObjRef(const GameObject* o) {
  if (!o || o->destroyed()) return;
  world_ = &o->world();
  slot_ = o->slot_;
  gen_ = world_->slotGen(slot_);
}

GameObject* ObjRef::get() const { return world_ ? world_->slotGet(slot_, gen_) : nullptr; }

// Clearing runs component hooks and uses the engine's scheduler, so that must still exist here.
World::~World() { clearAll(); }

static bool visible(const GameObject& o) { return !o.destroyed() && o.activeInHierarchy(); }

GameObject* World::find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    GameObject* o = findPath(name);
    // findPath also returns inactive objects, so visibility is tested here.
    return o && visible(*o) ? o : nullptr;
  }
  for (auto& o : objects_)
    if (o->live_ && visible(*o) && o->name == name) return o.get();
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->live_ && visible(*o) && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->live_ && visible(*o) && o->tag == tag) out.push_back(o.get());
  return out;
}

GameObject* World::findPath(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  // For "/HUD/Score/Text" the root name is "HUD" and findChild gets "Score/Text". Without a slash,
  // substr takes the whole path.
  std::string_view first = path.substr(0, slash);
  for (auto& o : objects_) {
    if (!o->live_ || o->destroyed_ || o->parent_ || o->name != first) continue;
    if (slash == std::string_view::npos) return o.get();
    // Roots may share a name, so a miss under one moves on to the next.
    if (GameObject* c = o->findChild(path.substr(slash + 1))) return c;
  }
  return nullptr;
}

GameObject* World::byId(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() || it->second->destroyed_ ? nullptr : it->second;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->live_ && !o->destroyed_ && !o->parent_) out.push_back(o.get());
  return out;
}

// The object gets its id and slot now, but is not in objects_ or byId_ until it is committed.
std::unique_ptr<GameObject> World::createDetached(std::string name) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  o->id_ = nextId_++;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = uint32_t(slots_.size());
    slots_.push_back({});
  }
  slots_[slot].obj = o.get();
  o->slot_ = slot;
  return o;
}

void World::releaseSlot(GameObject* o) {
  Slot& s = slots_[o->slot_];
  if (s.obj != o) return;
  s.obj = nullptr;
  // References taken earlier keep the old number, which tells them apart from references to the
  // slot's next user.
  ++s.gen;
  freeSlots_.push_back(o->slot_);
  byId_.erase(o->id_);
}

// An object entering the scene: its place in the list and the per-frame walks its components need.
void World::joined(GameObject* o) {
  o->live_ = true;
  o->order_ = nextOrder_++;
  byId_[o->id_] = o;
  uint32_t mask = 0;
  for (auto& c : o->components_) {
    c->hooks_ = c->type().hooks;
    mask |= c->hooks_;
  }
  // Starting from an empty mask makes addHooks treat each hook as new and list the object.
  o->hookMask_ = 0;
  addHooks(o, mask);
}

void World::addHooks(GameObject* o, uint32_t hooks) {
  // Only hooks the object did not have yet count: a second component with an update hook must not
  // list the object twice.
  const uint32_t added = hooks & ~o->hookMask_;
  o->hookMask_ |= hooks;
  for (uint32_t h : {uint32_t(kHookFixedUpdate), uint32_t(kHookUpdate), uint32_t(kHookLateUpdate)})
    if (added & h) hookList(h).pending.push_back(o);
}

void World::mergePending(HookList& list) {
  auto byOrder = [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; };
  // An old object that gains a hook late can have a lower order than objects already listed, so
  // the newcomers are sorted and merged in rather than appended.
  std::sort(list.pending.begin(), list.pending.end(), byOrder);
  const size_t mid = list.objects.size();
  list.objects.insert(list.objects.end(), list.pending.begin(), list.pending.end());
  list.pending.clear();
  std::inplace_merge(list.objects.begin(), list.objects.begin() + std::ptrdiff_t(mid), list.objects.end(), byOrder);
}

void World::commit(std::vector<std::unique_ptr<GameObject>> built) {
  if (built.empty()) return;
  // The root must come first in the list, since activation starts there and spreads to the
  // children. It waits until the whole batch has joined, so hooks can already find the other
  // objects.
  GameObject* root = built.front().get();
  for (auto& o : built) {
    joined(o.get());
    objects_.push_back(std::move(o));
  }
  propagateActive(root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
}

void World::commitScene(std::vector<std::vector<std::unique_ptr<GameObject>>> roots) {
  // Hooks can create objects and so grow objects_; activation walks this separate list instead.
  std::vector<GameObject*> order;
  for (auto& built : roots)
    for (auto& o : built) {
      joined(o.get());
      order.push_back(o.get());
      objects_.push_back(std::move(o));
    }
  // Parents come before their children in each built list, so one pass settles every flag.
  for (GameObject* o : order) o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
  // Hooks may deactivate, activate or destroy objects further on; activateComponents runs each hook once.
  for (GameObject* o : order)
    if (!o->destroyed_ && o->activeInHierarchy_) activateComponents(o);
}

void World::discard(std::vector<std::unique_ptr<GameObject>>& built) {
  for (auto& o : built) {
    // Only a parent already in the scene outlives the batch, so only its child list needs the
    // pointer removed.
    if (o->parent_ && o->parent_->live_) std::erase(o->parent_->children_, o.get());
    if (o->slot_ < slots_.size() && slots_[o->slot_].obj == o.get()) releaseSlot(o.get());
  }
  built.clear();
}

GameObject* World::createObject(std::string name, GameObject* parent) {
  auto o = createDetached(std::move(name));
  GameObject* raw = o.get();
  if (parent) {
    raw->parent_ = parent;
    raw->markDirty();
    parent->children_.push_back(raw);
  }
  std::vector<std::unique_ptr<GameObject>> v;
  v.push_back(std::move(o));
  commit(std::move(v));
  return raw;
}

const std::vector<Component*>& World::enabledFirstOf(const ComponentType& t) {
  FirstOf& f = firstOf_[&t];
  // If either counter grows the sum changes, and the list is rebuilt on the next request.
  // Otherwise the cached one is returned without a walk over the objects.
  const uint64_t stamp = enableEvents_ + hierarchyEpoch_;
  if (f.stamp != stamp) {
    f.stamp = stamp;
    f.found.clear();
    for (const auto& o : objects_) {
      if (!o->live_ || o->destroyed_ || !o->activeInHierarchy_) continue;
      Component* c = o->getComponent(t);
      if (c && c->enabled_) f.found.push_back(c);
    }
  }
  return f.found;
}

void World::enableComponent(Component* c) {
  ++enableEvents_;
  // Set before the hook, so a component that disables itself in onEnable is seen as live and gets
  // its onDisable.
  c->live_ = true;
  c->onEnable();
  if (!c->started_) pendingStart_.push_back(c);
}

void World::disableComponent(Component* c) {
  ++enableEvents_;
  c->live_ = false;
  c->onDisable();
}

void World::propagateActive(GameObject* o, bool parentActive) {
  if (o->destroyed_) return;
  bool now = parentActive && o->activeSelf_ && o->live_;
  // An unchanged flag means the children have nothing new to follow, so the walk stops here.
  if (now == o->activeInHierarchy_) return;
  o->activeInHierarchy_ = now;
  if (now) {
    activateComponents(o);
  } else {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->live_) disableComponent(c);
    }
    engine_.scheduler().stopOwnedBy(o);
  }
  // Hooks may have changed this object's state again; children follow what it is now.
  bool childParent = o->activeInHierarchy_;
  // A copy, because hooks may add or move children; one that has since moved to another parent is
  // skipped.
  std::vector<GameObject*> kids = o->children_;
  for (GameObject* c : kids)
    if (c->parent_ == o) propagateActive(c, childParent);
}

void World::activateComponents(GameObject* o) {
  // Every awake comes before the first onEnable, so onEnable can rely on its sibling components
  // being awake. The flag is set before the call, so a nested activation does not repeat it.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
    }
  }
  // Stops as soon as a hook deactivates the object.
  for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
    Component* c = o->components_[i].get();
    if (c->enabled_ && !c->live_) enableComponent(c);
  }
}

void World::componentEnabledChanged(Component* c) {
  GameObject* o = c->object_;
  // Nothing is lost by returning here for an inactive object: activateComponents reads enabled_
  // when the object becomes active.
  if (!o || !o->live_ || o->destroyed_ || !o->activeInHierarchy_ || !c->awoken_) return;
  if (c->enabled_ && !c->live_) enableComponent(c);
  else if (!c->enabled_ && c->live_) disableComponent(c);
}

void World::attachComponent(GameObject* o, Component* c) {
  c->object_ = o;
  hierarchyChanged();
  if (o->live_) {
    c->hooks_ = c->type().hooks;
    addHooks(o, c->hooks_);
  }
  if (!o->live_ || !o->activeInHierarchy_) return;
  c->awoken_ = true;
  c->awake();
  // awake may have deactivated the object or already enabled the component, so both are tested
  // again.
  if (c->enabled_ && o->activeInHierarchy_ && !c->live_) enableComponent(c);
}

// Only marks the object; its hooks run at the next flushDestroyed, and until then it stays in the
// scene.
void World::destroy(GameObject* o) {
  if (!o || o->destroyed_) return;
  o->pendingDestroy_ = true;
  anyDestroyed_ = true;
}

void World::runDestroyHooks(GameObject* o) {
  if (o->destroyed_) return;
  o->pendingDestroy_ = true;  // hooks that run during the destruction (contact leaves) can tell
  if (o->activeInHierarchy_) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_)
      if (c->live_) disableComponent(c.get());
  }
  engine_.scheduler().stopOwnedBy(o);
  // The children are destroyed after this object's onDisable calls but before its onDestroy calls.
  std::vector<GameObject*> kids = o->children_;
  for (GameObject* c : kids) runDestroyHooks(c);
  for (auto& c : o->components_)
    if (c->awoken_) c->onDestroy();
  // Set after the hooks, so the object still counts as existing while they run; the slot is given
  // up last for the same reason.
  o->destroyed_ = true;
  releaseSlot(o);
}

void World::destroyImmediate(GameObject* o) {
  if (!o || o->destroyed_) return;
  runDestroyHooks(o);
  // Only the top object is unlinked; its descendants' parents are destroyed along with them.
  if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
  anyDestroyed_ = true;
}

void World::flushDestroyed() {
  if (!anyDestroyed_) return;
  // Cleared before the sweep, so a destroy called from a hook sets it again and the next flush
  // picks up what this one passed.
  anyDestroyed_ = false;
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o->pendingDestroy_ && !o->destroyed_) destroyImmediate(o);
  }
  // The lists drop their pointers before objects_ frees the memory, because these tests still read
  // the objects.
  std::erase_if(pendingStart_, [](Component* c) { return c->object_->destroyed_; });
  for (HookList& l : hooks_) {
    std::erase_if(l.objects, [](const GameObject* o) { return o->destroyed_; });
    std::erase_if(l.pending, [](const GameObject* o) { return o->destroyed_; });
  }
  engine_.scheduler().purgeDead();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::clearScene() {
  for (GameObject* r : roots())
    if (!r->dontDestroyOnLoad) destroyImmediate(r);
  flushDestroyed();
}

void World::clearAll() {
  for (GameObject* r : roots()) destroyImmediate(r);
  // Forces the flush to run even when there were no roots left to destroy.
  anyDestroyed_ = true;
  flushDestroyed();
  for (HookList& l : hooks_) l.objects.clear(), l.pending.clear();
  firstOf_.clear();
  objects_.clear();
}

void World::runStarts() {
  for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
    std::vector<Component*> list;
    // Swapped out because start may enable more components, which queue for the next round. After
    // eight rounds the rest wait for the next call, so an endless chain cannot hang the frame.
    list.swap(pendingStart_);
    for (Component* c : list) {
      // A component can be queued twice by being disabled and enabled again, so started_ is
      // checked. One that is disabled now is dropped, and enabling it queues it again.
      if (c->started_ || !c->live_ || c->object_->destroyed_) continue;
      c->started_ = true;
      c->start();
    }
  }
}

}  // namespace ke
