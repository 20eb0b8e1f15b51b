#pragma once
// Carried by level cameras without screen effects, so the reduced-quality message still finds a receiver.
#include "engine/schema.hpp"

namespace kestrel {

class noPostProcess : public ke::Component {
  KE_COMPONENT(noPostProcess, ke::Component)
 public:
  static void schema(ke::Schema& s) { s.method("DestroyPostProcess", &noPostProcess::DestroyPostProcess); }
  void DestroyPostProcess() {}
};

}  // namespace kestrel
