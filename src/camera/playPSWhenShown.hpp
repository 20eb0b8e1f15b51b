#pragma once
// Each time its object is shown, the particle system on the same object starts over.
#include "engine/schema.hpp"

namespace kestrel {

class playPSWhenShown : public ke::Component {
  KE_COMPONENT(playPSWhenShown, ke::Component)
 public:
  void onEnable() override;
};

}  // namespace kestrel
