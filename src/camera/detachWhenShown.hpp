#pragma once
// Effects spawned under a moving object stay where they were: each time the object is shown it leaves its parent.
#include "engine/schema.hpp"

namespace kestrel {

class detachWhenShown : public ke::Component {
  KE_COMPONENT(detachWhenShown, ke::Component)
 public:
  void onEnable() override;
};

}  // namespace kestrel
