#pragma once
// A wrap zone for streams of asteroids: an object tagged "Asteroid" entering its trigger sends the object holding
// it (its parent) back to the start line through `height`: along y (x false) or along x (x true).
#include "engine/schema.hpp"

namespace kestrel {

class movingField : public ke::Component {
  KE_COMPONENT(movingField, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Asteroid";  // its enter acts on nothing else
  ke::ObjRef height;  // the reference point of the start line
  bool x = false;     // false: back to height's y; true: back to height's x

  static void schema(ke::Schema& s) { KE_FIELDS(s, height, x); }

  void onTriggerEnter(ke::Collider2D& other) override;

 private:
  bool warned_ = false;
};

}  // namespace kestrel
