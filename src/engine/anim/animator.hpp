#pragma once
// A state machine of clips driven by named triggers. A trigger stays set until a transition consumes it.
// Scene data:
//   {"type":"Animator", "defaultState":"idle", "updateMode":"unscaled",
//    "clips":[{"name":"show", ...clip...}],
//    "states":[{"name":"idle"}, {"name":"shown", "clip":"show", "speed":1}],
//    "transitions":[{"from":"*", "to":"shown", "trigger":"obj"},
//                   {"from":"shown", "to":"idle", "trigger":"objectives"},
//                   {"from":"fade", "to":"idle", "exitTime":1}]}
// "from":"*" is any state (never the state itself unless "toSelf"); a transition without a trigger waits for its
// exit time (normalised clip time, 1 = the clip's end). With writeDefaults, entering a state puts back the scene
// value of every animated property its clip does not animate, so an empty state is "as in the scene".
#include <string>
#include <vector>

#include "engine/anim/anim_clip.hpp"
#include "engine/anim/clip_rig.hpp"
#include "engine/schema.hpp"

namespace ke {

struct AnimState {
  std::string name;
  std::string clip;  // a clip of the animator's `clips`; empty: a state that animates nothing
  float speed = 1;

  using Self = AnimState;
  static void fields(RecordSchema<AnimState>& s) {
    KE_FIELDS(s, name, clip, speed);
  }
};

struct AnimTransition {
  std::string from;     // a state name, or "*" for any state
  std::string to;
  std::string trigger;  // empty: taken at the exit time
  bool hasExitTime = false;  // with a trigger: also wait for the exit time
  float exitTime = 1;        // normalised time of the source state
  bool toSelf = false;       // "*" transitions may re-enter the current state

  using Self = AnimTransition;
  static void fields(RecordSchema<AnimTransition>& s) {
    KE_FIELDS(s, from, to, trigger, hasExitTime, exitTime, toSelf);
  }
};

class Animator : public Component {
  KE_COMPONENT(Animator, Component)
 public:
  std::vector<AnimClip> clips;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string defaultState;  // empty: the first state
  AnimUpdateMode updateMode = AnimUpdateMode::Normal;
  float speed = 1;
  bool writeDefaults = true;
  bool keepStateOnDisable = false;  // otherwise re-enabling starts over in the default state with no trigger set

  static void schema(Schema& s);

  // Triggers (names of the transitions' triggers; an unknown name is logged and ignored).
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const;
  // Goes to the state now, from its start (its pose is written by the next update).
  void play(const std::string& state);

  const std::string& currentState() const;
  bool isInState(std::string_view state) const { return currentState() == state; }
  // Seconds since the current state was entered (its clip's speed included) and that time over the clip's length.
  float stateTime() const { return float(time_); }
  float normalizedTime() const;

  void awake() override;
  std::string validateBindings() const override;
  void onEnable() override;
  void lateUpdate() override;

 private:
  struct Link {
    int from = -1;  // -1: any state
    int to = -1;
    int trigger = -1;  // index in triggers_, -1: none
  };
  void prepare();
  void enter(int state);
  int triggerIndex(const std::string& name, bool warn) const;
  int pickTransition() const;
  void advance(double dt);
  std::string who() const;

  ClipRig rig_;
  bool prepared_ = false;
  std::vector<int> stateClip_;   // per state: clip index or -1
  std::vector<Link> links_;
  std::vector<Symbol> triggers_;  // names the transitions use
  std::vector<uint8_t> set_;      // per trigger
  int default_ = -1;
  int state_ = -1;
  double time_ = 0;
  bool fresh_ = true;  // the state was just entered: events at its time 0 are still due
  unsigned entries_ = 0;  // counts state entries, so an event that changes the state ends the old one's walk
};

}  // namespace ke
