#pragma once
// A small sign on a panel that waits for a tap. A tap counts only once the finger held before has been lifted, so a
// player still holding the steering finger is told to lift it first; then the sign says to tap. It pulses gently (in
// real time: the game stands still meanwhile).
// With `master` set it shows only while the master's dialogue line is fully typed and waits for its tap; without,
// it shows whenever its object is shown (a death panel's hint).
#include <string>
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class lvMaster;

class tapSign : public ke::Component {
  KE_COMPONENT(tapSign, ke::Component)
 public:
  ke::Ref<lvMaster> master;
  ke::ObjRef sign;                          // shown and hidden; its text (or its child's) is written
  std::string tapText = "tap to continue";
  std::vector<std::string> tapTexts;        // translations by language entry (1 French)
  std::string liftText = "lift your finger, then tap";
  std::vector<std::string> liftTexts;
  ke::Color color{1, 0.82f, 0.2f, 1};

  static void schema(ke::Schema& s) { KE_FIELDS(s, master, sign, tapText, tapTexts, liftText, liftTexts, color); }

  void onEnable() override;
  void update() override;
  // What the sign asks for now: 0 hidden, 1 lift the finger, 2 tap.
  int state() const { return state_; }

 private:
  bool waiting() const;
  int state_ = -1;
  bool lifted_ = false;
};

}  // namespace kestrel
