#pragma once
// Remembers where a set of objects sit relative to this one and, on an animation event, puts them back there.
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class GoArray : public ke::Component {
  KE_COMPONENT(GoArray, ke::Component)
 public:
  std::vector<ke::ObjRef> arr;
  static void schema(ke::Schema& s) { KE_FIELDS(s, arr).method("changepos", &GoArray::changepos); }
  void awake() override;
  void changepos();
  const std::vector<ke::Vec3>& offsets() const { return pos_; }

 private:
  std::vector<ke::Vec3> pos_;  // arr[i]'s local position minus ours, read once when created
};

}  // namespace kestrel
