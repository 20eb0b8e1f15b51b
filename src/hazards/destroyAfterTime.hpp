#pragma once
// Timed removal: the object goes `t` seconds of game time after its first frame (shots, effects).
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class destroyAfterTime : public ke::Component {
  KE_COMPONENT(destroyAfterTime, ke::Component)
 public:
  float t = 3;

  static void schema(ke::Schema& s) { KE_FIELDS(s, t); }
  void start() override { startSequence(destr(), "destr"); }

 private:
  ke::Sequence destr();
};

}  // namespace kestrel
