#pragma once
// Components: behaviour attached to scene objects, with the lifecycle hooks the engine calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/symbol.hpp"

namespace ke {

class Engine;
class GameObject;
class Component;
class Collider2D;
struct Collision2D;
class Sequence;
struct ComponentType;
struct FieldInfo;
struct MethodInfo;

template <class T>
const ComponentType& typeOf();

// Declares the type plumbing of a component class: its registered name and its parent type. The name is the class
// name unless a third argument gives the one the scenes use: KE_COMPONENT(UIText, UIGraphic, "Text").
#define KE_COMPONENT(T, SUPER, ...)                                                            \
 public:                                                                                       \
  using Super = SUPER;                                                                         \
  using Self = T;                                                                              \
  static constexpr const char* kTypeName = ::ke::componentName(#T __VA_OPT__(, ) __VA_ARGS__); \
  const ::ke::ComponentType& type() const override { return ::ke::typeOf<T>(); }               \
                                                                                               \
 private:

constexpr const char* componentName(const char* className) { return className; }
constexpr const char* componentName(const char*, const char* sceneName) { return sceneName; }

// The per-frame and contact hooks, as bits: the engine calls a hook only on types that override it.
enum Hook : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookTriggerStay = 1u << 4,
  kHookTriggerExit = 1u << 5,
  kHookCollisionEnter = 1u << 6,
  kHookCollisionExit = 1u << 7,
  kHookAll = ~0u,
};

class Component {
 public:
  using Super = void;
  virtual ~Component();
  virtual const ComponentType& type() const = 0;

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle, in this order: awake (once, when the object first becomes active, even if the component is disabled)
  // -> onEnable (each time enabled) -> start (once, before the first update) -> update / lateUpdate / fixedUpdate /
  // contacts -> onDisable -> onDestroy.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Physics notifications, dispatched after each step (wired by the physics module).
  virtual void onCollisionEnter(const Collision2D&) {}
  virtual void onCollisionExit(const Collision2D&) {}
  virtual void onTriggerEnter(Collider2D&) {}
  virtual void onTriggerStay(Collider2D&) {}
  virtual void onTriggerExit(Collider2D&) {}
  // A particle of a system on this object hit `other` (or a particle of another system hit this object).
  virtual void onParticleCollision(GameObject& other) {}

  // Code outside the component wrote its fields (the driver's `set`): whatever it keeps made from them is stale.
  virtual void fieldsChanged() {}

  // Checked once its fields are read from data: a reason makes the load fail (file, place, reason); empty is fine.
  virtual std::string validate() const { return {}; }
  // Checked once every reference of the load is resolved: operations bound by name (a button's calls, animation
  // events) must exist on their targets. A reason fails the load like validate().
  virtual std::string validateBindings() const { return {}; }

  // Timed sequences owned by this component's object: deactivating or destroying the object ends them;
  // disabling the component does not. A started sequence runs at once up to its first wait.
  void startSequence(Sequence seq, std::string_view name = {});
  void stopSequence(std::string_view name);
  void stopAllSequences();
  bool sequenceRunning(std::string_view name) const;

  // The hooks its type overrides (Hook bits); every hook until it joins the world.
  uint32_t hooks() const { return hooks_; }

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class World;
  friend class SceneBuilder;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable ran and onDisable has not
  uint32_t hooks_ = kHookAll;  // its type's hooks, kept here once it joins the world (no virtual call per visit)
};

// Runtime type of a component: name, parent type, factory, fields and callable operations.
struct ComponentType {
  std::string name;
  const ComponentType* base = nullptr;
  uint32_t hooks = kHookAll;  // the hooks the type overrides (all, unless its registration could tell)
  // Its trigger hooks (enter, stay, leave) do nothing unless the other collider's object carries this tag: a class
  // declares `static constexpr const char* kTriggerTag = "..."` beside the hooks it narrows, and hears only about
  // such others. Null: they may act on anything. Lets the physics skip the stays nobody acts on. Tags are set before
  // an object goes live and kept.
  const char* triggerTag = nullptr;
  std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  bool isA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  const FieldInfo* field(std::string_view n) const;
  const MethodInfo* method(Symbol s) const;
};

}  // namespace ke
