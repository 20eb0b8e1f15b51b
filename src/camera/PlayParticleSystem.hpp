#pragma once
// Animation events and buttons start and stop up to four particle systems by index.
#include <vector>

#include "engine/schema.hpp"

namespace ke { class ParticleSystem; }

namespace kestrel {

class PlayParticleSystem : public ke::Component {
  KE_COMPONENT(PlayParticleSystem, ke::Component)
 public:
  std::vector<ke::Ref<ke::ParticleSystem>> ps;
  static void schema(ke::Schema& s);
  void PlayPs0() { play(0); }
  void PlayPs1() { play(1); }
  void PlayPs2() { play(2); }
  void PlayPs3() { play(3); }
  void StopPs0() { stop(0); }
  void StopPs1() { stop(1); }
  void StopPs2() { stop(2); }
  void StopPs3() { stop(3); }

 private:
  void play(size_t i);
  void stop(size_t i);
};

}  // namespace kestrel
