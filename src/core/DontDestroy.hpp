#pragma once
// Marks its object, on its first frame, to survive every later scene load.
#include "engine/schema.hpp"

namespace kestrel {

class DontDestroy : public ke::Component {
  KE_COMPONENT(DontDestroy, ke::Component)
 public:
  void start() override;
};

}  // namespace kestrel
