#pragma once
// Generation-checked references: "does it still exist" is one cheap test.
#include <cstdint>

namespace ke {

class GameObject;
class World;

class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(std::nullptr_t) {}
  ObjRef(const GameObject* o);
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjRef& o) const { return world_ == o.world_ && slot_ == o.slot_ && gen_ == o.gen_; }
  bool operator==(const GameObject* o) const { return get() == o; }
  void reset() { *this = ObjRef(); }

 private:
  World* world_ = nullptr;
  uint32_t slot_ = 0, gen_ = 0;
};

// A component on a referenced object; valid while its object lives.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* c);
  T* get() const { return obj_.get() ? comp_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  ObjRef object() const { return obj_; }

 private:
  ObjRef obj_;
  T* comp_ = nullptr;
};

}  // namespace ke
