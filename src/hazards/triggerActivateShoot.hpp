#pragma once
// The shoot-enabling zone: the craft that enters it may shoot for the rest of its life.
#include "engine/schema.hpp"

namespace kestrel {

class triggerActivateShoot : public ke::Component {
  KE_COMPONENT(triggerActivateShoot, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  void onTriggerEnter(ke::Collider2D& other) override;
};

}  // namespace kestrel
