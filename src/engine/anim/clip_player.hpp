#pragma once
// Plays one clip of a list by name ("damage" on the boss), from its start; the last one asked for wins.
// Scene data: {"type":"Animation", "clip":"idle", "playAutomatically":true, "clips":[{...clip...}]}
#include <string>
#include <vector>

#include "engine/anim/anim_clip.hpp"
#include "engine/anim/clip_rig.hpp"
#include "engine/schema.hpp"

namespace ke {

class ClipPlayer : public Component {
  // Registered as "Animation", the name scene data knows it by.
  KE_COMPONENT(ClipPlayer, Component, "Animation")

 public:
  std::vector<AnimClip> clips;
  std::string clip;  // played when enabled, with playAutomatically
  bool playAutomatically = true;
  AnimUpdateMode updateMode = AnimUpdateMode::Normal;

  static void schema(Schema& s);

  // Starts the clip named `name` from its start; false (logged) when there is none.
  bool play(const std::string& name);
  bool playDefault() { return play(clip); }
  // Stops where it is: the pose stays.
  void stop();
  // A looping clip plays until stopped; a clip played once stops at its end, holding its last pose.
  bool isPlaying() const { return playing_ >= 0; }
  bool isPlaying(std::string_view name) const { return playing_ >= 0 && clips[size_t(playing_)].name == name; }
  float time() const { return float(time_); }

  void awake() override;
  std::string validateBindings() const override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void prepare();
  void playNamed(std::string name) { play(name); }

  ClipRig rig_;
  bool prepared_ = false;
  int playing_ = -1;
  double time_ = 0;
  bool fresh_ = false;
  unsigned starts_ = 0;
};

}  // namespace ke
