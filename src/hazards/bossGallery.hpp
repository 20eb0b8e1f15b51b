#pragma once
// The boss gallery's remote: keys 1 to 9 (or `play` through the driver) start the boss's attack of that number at
// once; key 0 (or `cycle`) runs one whole attack cycle, rings and all. Only the gallery scene carries it.
#include "engine/schema.hpp"
#include "hazards/BossScript.hpp"

namespace kestrel {

class bossGallery : public ke::Component {
  KE_COMPONENT(bossGallery, ke::Component)
 public:
  ke::Ref<BossScript> boss;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, boss).method("play", &Self::play).method("cycle", &Self::cycle);
  }

  void update() override;
  // Starts attack i (from 0); false when there is no such attack or no boss.
  bool play(int i);
  void cycle();
};

}  // namespace kestrel
