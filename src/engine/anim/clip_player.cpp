/*
 * Plays one clip at a time on an object and its children. play() finds the clip, resets the time
 * and writes the first pose at once; lateUpdate() then advances the time, samples the pose, sends
 * the events passed and ends an unlooped clip at its duration. playing_ is the clip's index, or -1
 * when idle.
 */
#include "engine/anim/clip_player.hpp"

#include "engine/engine.hpp"
#include "engine/message_call.hpp"

namespace ke {

std::string ClipPlayer::validateBindings() const { return clipEventProblems(clips, gameObject()); }

void ClipPlayer::schema(Schema& s) {
  KE_FIELDS(s, clips, clip, playAutomatically, updateMode)
      .method("play", &ClipPlayer::playNamed)
      .method("playDefault", &ClipPlayer::playDefault)
      .method("stop", &ClipPlayer::stop);
}

void ClipPlayer::prepare() {
  if (prepared_) return;
  prepared_ = true;
  rig_.bind(gameObject(), clips, engine().log(), "Animation on \"" + gameObject().path() + "\"");
}

void ClipPlayer::awake() { prepare(); }

void ClipPlayer::onEnable() {
  if (playAutomatically && !clip.empty()) play(clip);
}

// Enabling again does not resume the clip: it starts from the beginning, or stays idle without
// playAutomatically.
void ClipPlayer::onDisable() { playing_ = -1; }

bool ClipPlayer::play(const std::string& name) {
  prepare();
  int c = findClip(clips, name);
  // An unknown name returns before any state changes, so a clip already running goes on.
  if (c < 0) {
    engine().log().warn("Animation on \"" + gameObject().path() + "\": no clip \"" + name + "\"");
    return false;
  }
  playing_ = c;
  time_ = 0;
  fresh_ = true;
  ++starts_;
  rig_.sample(clips, c, 0);
  return true;
}

void ClipPlayer::stop() { playing_ = -1; }

void ClipPlayer::lateUpdate() {
  if (playing_ < 0) return;
  const Time& t = engine().time();
  int64_t ns = updateMode == AnimUpdateMode::Unscaled ? t.realDeltaNs : t.deltaNs;
  const AnimClip& c = clips[size_t(playing_)];
  double rate = c.speed > 0 ? c.speed : 0.0;
  const double t0 = time_, t1 = time_ + double(ns) / double(Time::kNs) * rate;
  const bool wasFresh = fresh_;
  const int index = playing_;
  // Saved before the events go out, since an event that calls play() sets both anew.
  time_ = t1;
  fresh_ = false;
  rig_.sample(clips, index, clipSampleTime(c, t1));
  const unsigned start = starts_;
  GameObject& self = gameObject();
  forEventsPassed(c, t0, t1, wasFresh, [&](const AnimEvent& e) {
    GameObject* target = e.target.get();
    if (!target && e.target == ObjRef()) target = &self;
    if (target) engine().sendMessage(*target, e.id, true, e.args);
    return starts_ == start && playing_ == index && !self.pendingDestroy() && isActiveAndEnabled();
  });
  // An event may restart this same clip, leaving playing_ equal to index while t1 belongs to the
  // old run. Comparing starts_ keeps that new run from being stopped here.
  if (starts_ == start && playing_ == index && !c.loop && t1 >= c.duration()) playing_ = -1;
}

}  // namespace ke
