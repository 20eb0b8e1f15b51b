/*
 * Runs a state machine over keyframed clips. prepare() resolves the names of states, clips and
 * triggers into indices once. setTrigger only raises a flag; lateUpdate() acts on it, taking at
 * most one transition, then advancing the time, posing the object through the rig and sending the
 * events passed. play() and onEnable() enter a state directly, without a transition.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/message_call.hpp"

namespace ke {

void Animator::schema(Schema& s) {
  KE_FIELDS(s, clips, states, transitions, defaultState, updateMode, speed, writeDefaults, keepStateOnDisable)
      .method("setTrigger", &Animator::setTrigger)
      .method("resetTrigger", &Animator::resetTrigger)
      .method("play", &Animator::play);
}

std::string Animator::who() const { return "Animator on \"" + gameObject().path() + "\""; }

// Runs once per animator: changes made to clips, states or transitions afterwards are not resolved
// again.
void Animator::prepare() {
  if (prepared_) return;
  prepared_ = true;
  Log& log = engine().log();
  const std::string me = who();
  rig_.bind(gameObject(), clips, log, me);

  auto stateIndex = [&](const std::string& n) {
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].name == n) return int(i);
    return -1;
  };
  stateClip_.assign(states.size(), -1);
  for (size_t i = 0; i < states.size(); ++i) {
    // The lookup returns the first match, so a different index means an earlier state has this
    // name, and a lookup by name can reach only that one.
    if (stateIndex(states[i].name) != int(i)) log.warn(me + ": two states named \"" + states[i].name + "\"");
    if (states[i].clip.empty()) continue;
    stateClip_[i] = findClip(clips, states[i].clip);
    if (stateClip_[i] < 0) log.warn(me + ": state \"" + states[i].name + "\": no clip \"" + states[i].clip + "\"");
  }
  links_.clear();
  triggers_.clear();
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimTransition& t = transitions[i];
    Link l;
    l.from = t.from == "*" ? -1 : stateIndex(t.from);
    l.to = stateIndex(t.to);
    if ((t.from != "*" && l.from < 0) || l.to < 0) {
      log.warn(me + ": transition " + std::to_string(i) + ": no state \"" + (l.to < 0 ? t.to : t.from) + "\"");
      continue;
    }
    if (!t.trigger.empty()) {
      Symbol s = intern(t.trigger);
      auto it = std::find(triggers_.begin(), triggers_.end(), s);
      // For a new name, find() gives end(), whose offset is the current size: exactly the index
      // that push_back then fills.
      l.trigger = int(it - triggers_.begin());
      if (it == triggers_.end()) triggers_.push_back(s);
    }
    links_.push_back(l);
  }
  set_.assign(triggers_.size(), 0);
  // The first state stands in both when no default is named and when the named one does not exist.
  default_ = states.empty() ? -1 : 0;
  if (!defaultState.empty()) {
    int d = stateIndex(defaultState);
    if (d < 0) log.warn(me + ": no default state \"" + defaultState + "\"");
    else default_ = d;
  }
}

void Animator::awake() { prepare(); }

std::string Animator::validateBindings() const { return clipEventProblems(clips, gameObject()); }

void Animator::onEnable() {
  prepare();
  // state_ is -1 until a state has been entered, so a first enable still enters the default with
  // keepStateOnDisable.
  if (keepStateOnDisable && state_ >= 0) return;
  std::fill(set_.begin(), set_.end(), uint8_t(0));
  if (default_ >= 0) enter(default_);
}

int Animator::triggerIndex(const std::string& name, bool warn) const {
  Symbol s = intern(name);
  for (size_t i = 0; i < triggers_.size(); ++i)
    if (triggers_[i] == s) return int(i);
  if (warn) engine().log().warn(who() + ": no trigger \"" + name + "\"");
  return -1;
}

void Animator::setTrigger(const std::string& name) {
  // The trigger list and its flags are filled by prepare(), so it must come before the lookup. A
  // trigger is a flag, not a count: setting it twice before an update has the effect of once.
  prepare();
  int i = triggerIndex(name, true);
  if (i >= 0) set_[size_t(i)] = 1;
}

void Animator::resetTrigger(const std::string& name) {
  prepare();
  int i = triggerIndex(name, false);
  if (i >= 0) set_[size_t(i)] = 0;
}

bool Animator::isTriggerSet(const std::string& name) const {
  // No flag can be set before prepare() has run, and a const method cannot call it.
  if (!prepared_) return false;
  int i = triggerIndex(name, false);
  return i >= 0 && set_[size_t(i)] != 0;
}

void Animator::play(const std::string& state) {
  prepare();
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) {
      // Triggers already set stay set, so the next update may leave this state at once.
      enter(int(i));
      return;
    }
  engine().log().warn(who() + ": no state \"" + state + "\"");
}

const std::string& Animator::currentState() const {
  // Static because the name is returned by reference and must outlive the call.
  static const std::string kNone;
  return state_ >= 0 ? states[size_t(state_)].name : kNone;
}

// The time is not wrapped for looping clips: 1.25 s into a 0.5 s clip gives 2.5, so an exit time
// above 1 can wait for several rounds.
float Animator::normalizedTime() const {
  if (state_ < 0) return 0;
  int c = stateClip_[size_t(state_)];
  double len = c >= 0 ? clips[size_t(c)].duration() : 0;
  // A state with no length counts as one second long.
  return float(len > 0 ? time_ / len : time_);
}

// Raising entries_ tells an event walk in progress that its state is over. The defaults are put
// back before the new clip's pose at time 0 is written.
void Animator::enter(int s) {
  state_ = s;
  time_ = 0;
  fresh_ = true;
  ++entries_;
  int c = stateClip_[size_t(s)];
  if (writeDefaults) rig_.restoreOthers(c);
  if (c >= 0) rig_.sample(clips, c, 0);
}

// Only reads the flags; lateUpdate() clears the one it consumes, and the other set triggers keep
// waiting.
int Animator::pickTransition() const {
  const float norm = normalizedTime();
  auto ready = [&](size_t i) {
    const Link& l = links_[i];
    const AnimTransition& t = transitions[i];
    if (l.trigger >= 0 && !set_[size_t(l.trigger)]) return false;
    if ((l.trigger < 0 || t.hasExitTime) && norm < t.exitTime) return false;
    return true;
  };
  // Any-state transitions come first, then the current state's own, each in the order written.
  for (size_t i = 0; i < links_.size(); ++i) {
    const Link& l = links_[i];
    if (l.from == -1 && (l.to != state_ || transitions[i].toSelf) && ready(i)) return int(i);
  }
  for (size_t i = 0; i < links_.size(); ++i)
    if (links_[i].from == state_ && ready(i)) return int(i);
  return -1;
}

void Animator::advance(double dt) {
  const int c = stateClip_[size_t(state_)];
  const AnimClip* clip = c >= 0 ? &clips[size_t(c)] : nullptr;
  // The three speeds multiply: 2 * 1.5 * 0.5 = 1.5, so a dt of 0.02 s moves the state on by 0.03
  // s. A negative or NaN product holds the time still; clips do not run backwards.
  double rate = double(speed) * states[size_t(state_)].speed * (clip ? clip->speed : 1.0f);
  if (!(rate > 0)) rate = 0;
  const double t0 = time_, t1 = time_ + dt * rate;
  const bool wasFresh = fresh_;
  // Stored before any event is sent, because an event may call play(), which resets both; storing
  // them afterwards would overwrite the new state's start.
  time_ = t1;
  fresh_ = false;
  // A state without a clip still counts its time, which exit times depend on.
  if (!clip) return;
  rig_.sample(clips, c, clipSampleTime(*clip, t1));
  // Events after the pose; an event that changes the state or switches the object off ends the walk.
  const unsigned entry = entries_;
  GameObject& self = gameObject();
  forEventsPassed(*clip, t0, t1, wasFresh, [&](const AnimEvent& e) {
    GameObject* target = e.target.get();
    // Only an empty reference falls back to the animated object; an event whose set target no
    // longer resolves is dropped.
    if (!target && e.target == ObjRef()) target = &self;
    if (target) engine().sendMessage(*target, e.id, true, e.args);
    return entries_ == entry && !self.pendingDestroy() && isActiveAndEnabled();
  });
}

void Animator::lateUpdate() {
  if (state_ < 0) return;
  const Time& t = engine().time();
  int64_t ns = updateMode == AnimUpdateMode::Unscaled ? t.realDeltaNs : t.deltaNs;
  int k = pickTransition();
  if (k >= 0) {
    const Link& l = links_[size_t(k)];
    if (l.trigger >= 0) set_[size_t(l.trigger)] = 0;
    enter(l.to);
  }
  // A state entered just above already receives this frame's full delta.
  advance(double(ns) / double(Time::kNs));
}

}  // namespace ke
