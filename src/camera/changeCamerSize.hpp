#pragma once
// A zoom trigger: when the craft enters, the rendering camera glides its view size to `targetZoom`.
#include "engine/schema.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

class changeCamerSize : public ke::Component {
  KE_COMPONENT(changeCamerSize, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  float targetZoom = 0;
  static void schema(ke::Schema& s) { KE_FIELDS(s, targetZoom); }
  void onTriggerEnter(ke::Collider2D& other) override;
};

}  // namespace kestrel
