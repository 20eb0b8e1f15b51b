#pragma once
// The screen's red flash when the craft dies: the full-screen image on this object lights up and fades out in real
// time (the death panel's wait goes on meanwhile). Off in reduced quality. A finish, which also takes the craft off
// the screen, does not flash: only a death starts the respawn.
#include "engine/schema.hpp"

namespace kestrel {

class lvMaster;

class deathFlash : public ke::Component {
  KE_COMPONENT(deathFlash, ke::Component)
 public:
  ke::Ref<lvMaster> master;
  ke::Color color{1, 0.12f, 0.3f, 0.5f};  // at its brightest
  float seconds = 0.4f;

  static void schema(ke::Schema& s) { KE_FIELDS(s, master, color, seconds); }
  void update() override;
  // Seconds left of the flash playing now (0: none).
  float left() const { return left_; }

 private:
  void show(float alpha);
  const ke::GameObject* craft_ = nullptr;
  bool alive_ = false;
  float left_ = 0;
};

}  // namespace kestrel
