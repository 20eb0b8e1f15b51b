#pragma once
// A wall a player bullet shatters: a copy of the pieces `expObj` flies apart (sideways and down), the whole wall and
// both its colliders go; once the craft of that life is gone (a death or a restart) the pieces go and the wall is
// whole again. The wall's own box collider is the trigger; child 0 shows the wall and has its own box collider.
#include "engine/schema.hpp"

namespace kestrel {

class LevelController;

class breakingWall : public ke::Component {
  KE_COMPONENT(breakingWall, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "PlayerBullet";  // its enter acts on nothing else
  ke::ObjRef expObj;     // the shattered wall: a parent of pieces with bodies; only its copies are shown
  ke::ObjRef newexpobj;  // the live copy while the wall is broken
  bool has = false;      // broken

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, expObj, newexpobj, has).method("mult", &Self::mult).method("shatter", &Self::shatter);
  }
  void start() override;
  void update() override;
  void onTriggerEnter(ke::Collider2D& other) override;

  ke::Vec2 mult(ke::Vec2 a, ke::Vec2 b) const { return {a.x * b.x, a.y * b.y}; }
  // What a player bullet entering the trigger does.
  void shatter();

 private:
  void showWhole(bool on);
  LevelController* master_ = nullptr;  // the level controller on "master"
  ke::ObjRef masterRef_;  // tells whether master_ still exists
};

}  // namespace kestrel
