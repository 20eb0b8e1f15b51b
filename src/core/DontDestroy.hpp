#pragma once
// Marks its object, when created, to survive every later scene load; a later copy of the same name removes itself.
#include "engine/schema.hpp"

namespace kestrel {

class DontDestroy : public ke::Component {
  KE_COMPONENT(DontDestroy, ke::Component)
 public:
  void awake() override;
};

}  // namespace kestrel
