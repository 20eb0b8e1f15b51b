#pragma once
// The objects of the running scene (and those that survive scene loads), their lookups and their lifecycle.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/game_object.hpp"

namespace ke {

class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  ~World();
  Engine& engine() const { return engine_; }

  // --- lookups (live objects only) ----------------------------------------------------------------------------------
  // By name: active objects only, first in scene order. A name with '/' is a path from a root.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // A path of names from a root ("Canvas/Timer"), inactive objects included.
  GameObject* findPath(std::string_view path) const;
  GameObject* byId(uint64_t id) const;
  template <class T> T* findComponent() const {
    for (auto& o : objects_)
      if (o->live_ && !o->destroyed_ && o->activeInHierarchy_)
        if (T* c = o->get<T>()) return c;
    return nullptr;
  }
  template <class T> std::vector<T*> findComponents() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (o->live_ && !o->destroyed_ && o->activeInHierarchy_)
        for (auto& c : o->components_)
          if (c->type().isA(typeOf<T>())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  // Every object in scene order (inactive and pending-destroy ones included; check destroyed()).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> roots() const;

  // --- creation ------------------------------------------------------------------------------------------------------
  // A new object not yet in the scene: build it, then commit() it (hooks run then).
  std::unique_ptr<GameObject> createDetached(std::string name);
  // Adds built objects (a root and its subtree, given in order) to the scene and runs awake / onEnable.
  void commit(std::vector<std::unique_ptr<GameObject>> built);
  // Commits a whole scene: every object joins first, then hooks run in scene order, so any awake can find any
  // active object of the scene.
  void commitScene(std::vector<std::vector<std::unique_ptr<GameObject>>> roots);
  // Throws away objects built but never committed (a load that failed): unlinks them from live parents, frees ids.
  void discard(std::vector<std::unique_ptr<GameObject>>& built);
  GameObject* createObject(std::string name, GameObject* parent = nullptr);

  // --- destruction ---------------------------------------------------------------------------------------------------
  void destroy(GameObject* o);           // takes effect at the end of the frame
  void destroyImmediate(GameObject* o);  // hooks run now; memory is freed at the end of the frame
  void flushDestroyed();
  // Destroys everything not marked to survive scene loads (children of survivors survive with them).
  void clearScene();
  void clearAll();

  // --- lifecycle (called by the engine's frame) ----------------------------------------------------------------------
  void runStarts();
  template <class F> void forEachLive(F&& f) {
    size_t n = objects_.size();  // objects made during the walk wait for the next walk
    for (size_t i = 0; i < n; ++i) {
      GameObject* o = objects_[i].get();
      if (!o->live_ || o->destroyed_ || !o->activeInHierarchy_) continue;
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (c->live_ && c->started_) f(*c);
        if (!o->activeInHierarchy_ || o->destroyed_) break;
      }
    }
  }

  // The per-frame walks: `hook` (kHookFixedUpdate, kHookUpdate or kHookLateUpdate) on every started, enabled
  // component of an active object that overrides it, in scene order, as forEachLive would; objects none of whose
  // components override it are not visited.
  template <class F> void forEachHook(uint32_t hook, F&& f) {
    HookList& list = hookList(hook);
    if (!list.pending.empty()) mergePending(list);
    const size_t n = list.objects.size();  // objects that join during the walk wait for the next walk
    for (size_t i = 0; i < n; ++i) {
      GameObject* o = list.objects[i];
      if (o->destroyed_ || !o->activeInHierarchy_) continue;
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if ((c->hooks_ & hook) && c->live_ && c->started_) f(*c);
        if (!o->activeInHierarchy_ || o->destroyed_) break;
      }
    }
  }

  // Per object, its first component that is a `t` when that one is enabled and the object active, in scene order
  // (what a walk of every object with getComponent would give). Kept until a component is enabled, disabled or added
  // or a parent changes, so a per-frame caller does not walk the whole scene.
  const std::vector<Component*>& enabledFirstOf(const ComponentType& t);

  // Something changed which object is whose parent, or an object gained a component.
  void hierarchyChanged() { ++hierarchyEpoch_; }
  uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }

  // Cookies of the armed objects written since they were armed (GameObject::watchTransform), in the order the
  // writes came; the one listener (the physics module) takes and clears them.
  std::vector<uint32_t>& transformNotices() { return transformNotices_; }
  // Silences every watch armed so far and drops the notices not yet taken.
  void newWatchGeneration() {
    ++watchGen_;
    transformNotices_.clear();
  }

  // Slot table behind ObjRef.
  GameObject* slotGet(uint32_t slot, uint32_t gen) const {
    return slot < slots_.size() && slots_[slot].gen == gen ? slots_[slot].obj : nullptr;
  }
  uint32_t slotGen(uint32_t slot) const { return slots_[slot].gen; }

  // Internal: used by GameObject.
  void propagateActive(GameObject* o, bool parentActive);
  void componentEnabledChanged(Component* c);
  void attachComponent(GameObject* o, Component* c);

 private:
  friend class GameObject;
  struct Slot {
    GameObject* obj = nullptr;
    uint32_t gen = 1;
  };
  // Objects with a component that overrides one per-frame hook, in scene order. Objects that join go to `pending`
  // first and are merged in before the next walk, so a walk in progress never sees its list move.
  struct HookList {
    std::vector<GameObject*> objects;
    std::vector<GameObject*> pending;
  };
  HookList& hookList(uint32_t hook) { return hooks_[hook == kHookFixedUpdate ? 0 : hook == kHookUpdate ? 1 : 2]; }
  void mergePending(HookList& list);
  void joined(GameObject* o);
  void addHooks(GameObject* o, uint32_t hooks);
  void releaseSlot(GameObject* o);
  void activateComponents(GameObject* o);
  void runDestroyHooks(GameObject* o);
  void enableComponent(Component* c);
  void disableComponent(Component* c);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::unordered_map<uint64_t, GameObject*> byId_;
  std::vector<Component*> pendingStart_;
  HookList hooks_[3];
  struct FirstOf {
    uint64_t stamp = ~0ull;
    std::vector<Component*> found;
  };
  std::unordered_map<const ComponentType*, FirstOf> firstOf_;
  uint64_t enableEvents_ = 0;  // components enabled or disabled so far
  uint64_t nextOrder_ = 1;
  uint64_t hierarchyEpoch_ = 0;
  uint64_t nextId_ = 1;
  std::vector<uint32_t> transformNotices_;
  uint32_t watchGen_ = 1;  // a fresh object's watch (generation 0) is never armed

 public:
  // A trial build (checking a template) hands back the ids it took once everything it built is discarded, so
  // checking leaves the ids the driver shows as they would have been.
  uint64_t nextId() const { return nextId_; }
  void rewindIds(uint64_t to) {
    if (to < nextId_) nextId_ = to;
  }
  bool anyDestroyed_ = false;
};

}  // namespace ke
