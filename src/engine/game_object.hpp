#pragma once
// Scene objects: name, tag, active flag, transform (local and world, parent and children) and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ke {

class World;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  uint64_t id() const { return id_; }  // stable for the run; the driver shows it as "#id"
  World& world() const { return *world_; }
  Engine& engine() const;

  // --- activation -------------------------------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);
  bool destroyed() const { return destroyed_; }
  bool pendingDestroy() const { return pendingDestroy_ || destroyed_; }
  bool dontDestroyOnLoad = false;

  // --- transform --------------------------------------------------------------------------------------------------
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) {
    localPos_ = p;
    ++poseVersion_;
    moved();
  }
  void setLocalRotation(Quat q) {
    localRot_ = q;
    ++poseVersion_;
    moved();
  }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    ++scaleVersion_;
    moved();
  }
  // World values are kept from the last read until this object or an ancestor moves; they are the same numbers the
  // walk up the parent chain gives.
  Vec3 position() const {
    if (worldDirty_) refreshWorld();
    return worldPos_;
  }
  Quat rotation() const {
    if (worldDirty_) refreshWorld();
    return worldRot_;
  }
  Vec3 lossyScale() const {
    if (worldDirty_) refreshWorld();
    return worldScale_;
  }
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 right() const { return rotation().rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  GameObject* child(int i) const { return i >= 0 && i < int(children_.size()) ? children_[size_t(i)] : nullptr; }
  GameObject* findChild(std::string_view path) const;  // "A/B" below this object, inactive ones included
  // Re-parents; keepWorld keeps the world placement (the default).
  void setParent(GameObject* p, bool keepWorld = true);
  int siblingIndex() const;
  // Moves this object to place i among its siblings (clamped); a root stays where it is.
  void setSiblingIndex(int i);
  bool isDescendantOf(const GameObject* o) const;
  std::string path() const;  // names from the root, "Canvas/Timer"

  // --- components -------------------------------------------------------------------------------------------------
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* getComponent(const ComponentType& t) const;
  template <class T> T* get() const { return static_cast<T*>(getComponent(typeOf<T>())); }
  // This object, then its parents upward.
  template <class T> T* getInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* c = o->get<T>()) return c;
    return nullptr;
  }
  // This object, then its descendants depth first.
  template <class T> T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* c = get<T>()) return c;
    for (GameObject* ch : children_)
      if (T* c = ch->getInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T> void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (c->type().isA(typeOf<T>())) out.push_back(static_cast<T*>(c.get()));
    for (GameObject* ch : children_) ch->getAllInChildren<T>(out, includeInactive);
  }
  // Adds a component at run time; its hooks run as for loaded ones.
  template <class T> T* addComponent() { return static_cast<T*>(addComponent(std::make_unique<T>())); }
  Component* addComponent(std::unique_ptr<Component> c);

  // Counters of writes to this object's own local position or rotation, and scale (not its ancestors'): whoever keeps
  // something made from the transform can tell it is still good without recomputing it.
  uint32_t poseVersion() const { return poseVersion_; }
  // The hooks any of its components overrides (Hook bits), once it is in the scene.
  uint32_t hookMask() const { return hookMask_; }
  uint32_t scaleVersion() const { return scaleVersion_; }
  // A one-shot notice, for the physics module: once armed, the first write to this object's transform or an
  // ancestor's (moved, turned, scaled, re-parented) hands `cookie` to World::transformNotices() and disarms it.
  // A new World::newWatchGeneration() silences every watch armed before it.
  void watchTransform(uint32_t cookie) const;

 private:
  friend class World;
  friend class SceneBuilder;
  friend class ObjRef;
  World* world_;
  uint64_t id_ = 0;
  uint32_t slot_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  bool live_ = false;  // committed to the scene (hooks may run)
  uint32_t hookMask_ = 0;  // the hooks of its components, once committed
  uint64_t order_ = 0;     // place in the world's object list, which only grows at the end
  Vec3 localPos_;
  Quat localRot_;
  Vec3 localScale_{1, 1, 1};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  uint32_t poseVersion_ = 0, scaleVersion_ = 0;
  // A dirty object's descendants are all dirty too, so marking stops at the first dirty one.
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPos_;
  mutable Quat worldRot_;
  mutable Vec3 worldScale_{1, 1, 1};
  // Armed only while clean: every later write to it or an ancestor reaches markDirty here (a clean object's
  // ancestors are all clean), so none slips past.
  mutable bool watched_ = false;
  mutable uint32_t watchCookie_ = 0, watchGen_ = 0;
  void moved() {
    if (!worldDirty_) markDirty();
  }
  void markDirty();
  void refreshWorld() const;
  std::vector<std::unique_ptr<Component>> components_;
};

// A component reference remembers its object, so it reads null once that object is gone.
template <class T>
Ref<T>::Ref(T* c) : obj_(c ? &c->gameObject() : nullptr), comp_(c) {}

}  // namespace ke
