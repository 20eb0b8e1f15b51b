#pragma once
// The options screen: graphics quality, sound effects and music, each a flag in the saved progress ("quality",
// "sfx", "music"; 1 is the non-default setting) applied the moment it changes: the engine's quality level and the
// cameras' effects, and the mixers' "volume" at -80 dB (muted) or 0 dB. A muted option's label is dimmed.
#include "engine/audio/audio_module.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class SetOptions : public ke::Component {
  KE_COMPONENT(SetOptions, ke::Component)
 public:
  static constexpr float kMutedDb = -80.0f;

  ke::ObjRef quality;  // the options' labels (text objects)
  ke::ObjRef sfx;
  ke::ObjRef music;
  ke::MixGroup mixer = ke::MixGroup::Sfx;
  ke::MixGroup musicmixer = ke::MixGroup::Music;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, quality, sfx, music, mixer, musicmixer)
        .method("changeQuality", &Self::changeQuality)
        .method("changesfx", &Self::changesfx)
        .method("changeMusic", &Self::changeMusic)
        .method("setquality", &Self::setquality)
        .method("setsfx", &Self::setsfx)
        .method("setMusic", &Self::setMusic);
  }

  void start() override;
  void changeQuality();
  void changesfx();
  void changeMusic();
  void setquality();
  void setsfx();
  void setMusic();

 private:
  void setVolume(ke::MixGroup g, bool muted);
};

}  // namespace kestrel
