#pragma once
// A trigger that, when the craft enters, sends the named message `fct` to the main camera (by default ending the
// glitch). No receiver is required: a camera whose effects were removed simply ignores it.
#include <string>

#include "engine/schema.hpp"
#include "engine/physics/physics_fwd.hpp"

namespace kestrel {

class playerZoneMessage : public ke::Component {
  KE_COMPONENT(playerZoneMessage, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  std::string fct = "stopGlitch";
  static void schema(ke::Schema& s) { KE_FIELDS(s, fct); }
  void onTriggerEnter(ke::Collider2D& other) override;
};

}  // namespace kestrel
