#pragma once
// The boss gallery's remote: keys 1 to 9 (or `play` through the driver) start the boss's attack of that number at
// once; key 0 (or `cycle`) runs one whole attack cycle, rings and all. With `tour` set, once the boss shows itself it
// plays every attack in order, `pause` seconds apart, holding back the boss's own cycles meanwhile; then the boss fights
// as it would in a level. Only the gallery scene carries it.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "hazards/BossScript.hpp"

namespace kestrel {

class bossGallery : public ke::Component {
  KE_COMPONENT(bossGallery, ke::Component)
 public:
  ke::Ref<BossScript> boss;
  bool tour = false;
  float pause = 1.5f;  // seconds between the tour's attacks
  bool touring = false;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, boss, tour, pause, touring).method("play", &Self::play).method("cycle", &Self::cycle);
  }

  void start() override;
  void update() override;
  // Starts attack i (from 0); false when there is no such attack or no boss.
  bool play(int i);
  void cycle();
  ke::Sequence tourRoutine();
};

}  // namespace kestrel
