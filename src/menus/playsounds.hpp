#pragma once
// Sounds and scene changes that buttons and animation events call: PlaySound01..08 start the source on entry 0..7
// of `Sfx`, StopSound01/02 stop entries 0 and 1; loadscene and loadmain leave for the game's menus.
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class playsounds : public ke::Component {
  KE_COMPONENT(playsounds, ke::Component)
 public:
  std::vector<ke::ObjRef> Sfx;  // each carries a sound source

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, Sfx)
        .method("PlaySound01", &Self::PlaySound01).method("PlaySound02", &Self::PlaySound02)
        .method("PlaySound03", &Self::PlaySound03).method("PlaySound04", &Self::PlaySound04)
        .method("PlaySound05", &Self::PlaySound05).method("PlaySound06", &Self::PlaySound06)
        .method("PlaySound07", &Self::PlaySound07).method("PlaySound08", &Self::PlaySound08)
        .method("StopSound01", &Self::StopSound01).method("StopSound02", &Self::StopSound02)
        .method("loadscene", &Self::loadscene).method("loadmain", &Self::loadmain);
  }

  void PlaySound01() { play(0); }
  void PlaySound02() { play(1); }
  void PlaySound03() { play(2); }
  void PlaySound04() { play(3); }
  void PlaySound05() { play(4); }
  void PlaySound06() { play(5); }
  void PlaySound07() { play(6); }
  void PlaySound08() { play(7); }
  void StopSound01() { stop(0); }
  void StopSound02() { stop(1); }
  // The start scene holds the run's one loader and is loaded once per run: once the loader exists these go to the
  // level selector through it, and only a run without a loader loads the start scene (build index 0).
  void loadscene();
  void loadmain() { loadscene(); }

 private:
  void play(int i);
  void stop(int i);
};

}  // namespace kestrel
